/*
 * Holds the one shared set of service pointers; installing copies the new set over it.
 */
#include "platform/services.h"

namespace halvane {

namespace {
Services g_services;
}

Services& Platform() { return g_services; }

Services InstallServices(const Services& services) {
  Services previous = g_services;
  g_services = services;
  return previous;
}

}  // namespace halvane
