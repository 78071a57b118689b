// The door's pass for a whole-channel action a page is about to make, asked
// before the page changes anything, and handed to the service that sends
// the action. A page without the view's services (shown alone) has no door:
// it changes the model and sends nothing.
#pragma once

#include <functional>
#include <optional>

#include "link/DoorPass.h"

class IViewServices;

std::optional<CDoorPass> AskPageDoor(IViewServices* services, UserSend action);

// The door refused (its reason told): the page leaves everything as it is.
inline bool IsRefused(const std::optional<CDoorPass>& pass) { return pass && pass->Refused(); }

// Asked before a fader, field, spin, button or graph edit of a channel
// record changes the model (the sync pass sends it): false when the door
// refused it, its reason told; the page then leaves the model as it is and
// shows the model's value again. Asked at every fader step: online it costs
// no box and no lock. Never asked under g_csSendQueue.
bool MayEditChannel(IViewServices* services);

// How a page's component (band rows, diagram, strip, graph) asks it before
// an edit of a channel record; an empty one never refuses.
using ChannelEditGate = std::function<bool()>;
inline bool MayEdit(const ChannelEditGate& gate) { return !gate || gate(); }
