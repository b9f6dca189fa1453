/*
 * Keeps touches in two lists: SetTouch and ReleaseTouch edit the pending one, and GetTouch reads
 * the frame's, so a change shows only after the next LatchFrame.
 */
#include "platform/fakes/fake_input.h"

#include <algorithm>

namespace halvane {

void FakeInput::SetTouch(int id, Vec2 position) {
  auto it = std::find_if(pending_.begin(), pending_.end(), [id](const TouchPoint& t) { return t.id == id; });
  if (it == pending_.end()) pending_.push_back({id, position, {}});
  else it->position = position;
}

void FakeInput::ReleaseTouch(int id) {
  std::erase_if(pending_, [id](const TouchPoint& t) { return t.id == id; });
}

TouchPoint FakeInput::GetTouch(int index) const {
  if (index < 0 || index >= TouchCount()) return {};
  return frame_[static_cast<std::size_t>(index)];
}

void FakeInput::LatchFrame() {
  std::vector<TouchPoint> next = pending_;
  for (TouchPoint& t : next) {
    auto prev = std::find_if(frame_.begin(), frame_.end(), [&](const TouchPoint& p) { return p.id == t.id; });
    // Matched by id against the frame before, so frame_ is replaced only afterwards. A move from x
    // 10 to 14 gives 4; a new touch gives zero.
    t.deltaPosition = prev == frame_.end() ? Vec2{} : t.position - prev->position;
  }
  frame_ = std::move(next);
  escape_ = escapePending_;
  // Escape and wheel last one frame, while pending touches stay until released.
  escapePending_ = false;
  wheel_ = wheelPending_;
  wheelPending_ = 0.f;
}

}  // namespace halvane
