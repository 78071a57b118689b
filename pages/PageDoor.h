// The door's pass for a whole-channel action a page is about to make, asked
// before the page changes anything, and handed to the service that sends
// the action. A page without the view's services (shown alone) has no door:
// it changes the model and sends nothing.
#pragma once

#include <optional>

#include "link/DoorPass.h"

class IViewServices;

std::optional<CDoorPass> AskPageDoor(IViewServices* services, UserSend action);

// The door refused (its reason told): the page leaves everything as it is.
inline bool IsRefused(const std::optional<CDoorPass>& pass) { return pass && pass->Refused(); }
