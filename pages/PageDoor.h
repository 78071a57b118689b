// How a page's components (band rows, diagram, strip, graph) ask the door
// before an edit of a channel record; the door itself is asked through the
// view's services (shell/IViewServices.h: AskPageDoor, MayEditChannel).
#pragma once

#include <functional>

#include "shell/IViewServices.h"

// An empty gate never refuses.
using ChannelEditGate = std::function<bool()>;
inline bool MayEdit(const ChannelEditGate& gate) { return !gate || gate(); }
