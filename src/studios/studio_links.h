#pragma once

namespace halvane {

class IAppController;
class StudioSplash;
class StudioFrame;
class StudioManual;
class StudioPublish;
class StudioSwap;

// What a studio may reach beyond itself: the flow and the other studios. The app's composition root
// owns the one set, fills it as it makes each object, and hands every studio a reference: a studio
// looks its neighbours up when it needs them, so the order they are made in does not matter. A test
// fills only what it builds; a missing neighbour is null.
struct StudioLinks {
  IAppController* flow = nullptr;
  StudioSplash* splash = nullptr;
  StudioSwap* swap = nullptr;
  StudioFrame* frame = nullptr;
  StudioManual* manual = nullptr;
  StudioPublish* publish = nullptr;
};

}  // namespace halvane
