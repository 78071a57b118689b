// Built only where the window layer is.
#if __has_include(<QApplication>)
#include "SoakLinkArea.h"

#include "SoakSession.h"
#include "SoakWidgets.h"

#include "controls/XPButton.h"
#include "shell/QRB517View.h"
#include "support/DevsimHarness.h"
#include "support/QtTestApp.h"

// The journal says "disconnect" or "connect" from the link state before the click. A connect may
// open a popup during the event pump, and the menus presenter answers it. When the button is
// hidden or disabled, only a note is written and nothing is sent.
void CSoakLinkArea::ClickConnect() {
  CXPButton* button = Session().View().GetConnectButton();
  if (!button || !button->isVisible() || !button->isEnabled())
    return Session().Journal().Note("connect button out of reach");
  Session().Journal().Note(Session().View().IsConnected() ? "disconnect" : "connect");
  SendClick(button, QPoint(button->width() / 2, button->height() / 2));
  PumpEvents();
}

void CSoakLinkArea::Act() {
  // About 45% of this area's steps click the connect button, and the rest disturb the link.
  if (Session().Random().Chance(45)) return ClickConnect();
  Disturb();
}

void CSoakLinkArea::Disturb() {
  CSoakSession& s = Session();
  CDevsimHarness& sim = s.Sim();
  const bool plugged = sim.Hid() && sim.Hid()->Plugged();
  // This flag is set on every branch, including plugging back in and an unplug when the device is
  // already out.
  s.faultsPending = true;
  // The weights add up to 55, so the chances are: unplug 15/55, plug back 15/55, restart 6/55,
  // drop 14/55 and refuse 5/55. Weighted returns -1 only when every weight is 0, so the default
  // here only ever means index 4.
  switch (s.Random().Weighted({15, 15, 6, 14, 5})) {
    case 0:
      s.Journal().Note(plugged ? "USB device unplugged" : "unplug (already out)");
      // `plugged` is false when there is no HID device, so this branch only notes "already out"
      // but still counts the unplug as a fault.
      if (plugged) sim.UnplugHid();
      s.Journal().Count("faults: unplug");
      break;
    case 1:
      s.Journal().Note(plugged ? "plug in (already in)" : "USB device plugged back");
      if (!plugged) sim.PlugHid();
      break;
    case 2: {
      const int delayMs = s.Random().Between(0, 400);
      s.Journal().Note("USB device restarts in " + std::to_string(delayMs) + " ms");
      // With no HID device, the restart is skipped but still noted and counted.
      if (sim.Hid()) sim.Hid()->Restart(delayMs);
      s.Journal().Count("faults: restart");
      break;
    }
    case 3: {
      // A reset and a plain close are equally likely.
      const bool reset = s.Random().Chance(50);
      s.Journal().Note(reset ? "network connection reset" : "network connection closed");
      sim.Tcp().DropConnection(reset);
      s.Journal().Count("faults: dropped connection");
      break;
    }
    default:
      s.Journal().Note("network connections refused until the next quiet period");
      sim.Tcp().SetRefuseConnections(true);
      s.Journal().Count("faults: refused connections");
      break;
  }
  PumpEvents();
}

#endif
