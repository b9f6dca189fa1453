#pragma once

#include <functional>
#include <vector>

namespace halvane {

// Handlers of one widget event. They can all be removed at once; a handler added or removed
// while the event runs takes effect from the next event.
template <typename... Args>
class Listeners {
 public:
  void Add(std::function<void(Args...)> f) {
    if (f) handlers_.push_back(std::move(f));
  }
  void RemoveAll() { handlers_.clear(); }
  int Count() const { return static_cast<int>(handlers_.size()); }
  void Invoke(Args... args) const {
    const auto copy = handlers_;
    for (const auto& h : copy) h(args...);
  }

 private:
  std::vector<std::function<void(Args...)>> handlers_;
};

}  // namespace halvane
