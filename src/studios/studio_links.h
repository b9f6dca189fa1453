#pragma once

#include "platform/services.h"
#include "studios/ui_messages.h"

namespace halvane {

class IAppController;
class ModeTable;
class StudioSplash;
class StudioFrame;
class StudioManual;
class StudioPublish;
class StudioSwap;

// What a studio may reach beyond itself: the platform's services, the flow and the other studios.
// The app's composition root owns the one set, fills it as it makes each object, and hands every
// studio a reference: a studio looks its neighbours up when it needs them, so the order they are
// made in does not matter. A test fills only what it builds; a missing neighbour is null.
struct StudioLinks {
  // The platform's services (the desktop's, or a test's doubles); a missing one is null.
  Services services;
  // Puts a message in front of the user; with none, a message is logged and dropped.
  MessageSink messages;
  IAppController* flow = nullptr;
  // The edit modes, each with its unit.
  const ModeTable* modes = nullptr;
  StudioSplash* splash = nullptr;
  StudioSwap* swap = nullptr;
  StudioFrame* frame = nullptr;
  StudioManual* manual = nullptr;
  StudioPublish* publish = nullptr;
};

}  // namespace halvane
