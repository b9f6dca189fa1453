#pragma once

#include <functional>

namespace halvane {

// Runs `f` later on the main thread, as a phone's platform answers a request: never inside the call.
void PostToMainThread(std::function<void()> f);

}  // namespace halvane
