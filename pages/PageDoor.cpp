/*
 * Doors are asked through the view's services; with no services the pass is empty and no call is
 * made.
 */
#include "pages/PageDoor.h"

#include "shell/IViewServices.h"

std::optional<CDoorPass> AskPageDoor(IViewServices* services, UserSend action) {
  if (!services) return std::nullopt;
  return services->PassDoor(action);
}

bool MayEditChannel(IViewServices* services) { return !IsRefused(AskPageDoor(services, UserSend::ChannelEdit)); }
