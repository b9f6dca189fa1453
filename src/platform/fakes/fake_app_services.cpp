#include "platform/fakes/fake_app_services.h"
