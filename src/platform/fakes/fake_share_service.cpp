#include "platform/fakes/fake_share_service.h"
