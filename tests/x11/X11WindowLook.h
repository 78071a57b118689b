// Looks at a window of the program's own process as the X server shows it:
// waits until it is on the screen and drawn, notes where it stands (and its
// owner), measures the contrast of its texts on the screen's pixels, and
// saves a screenshot when KTV_SAVE_X11_PNG names a folder.
#pragma once

#include <QRect>

#include <string>
#include <vector>

class CXcbSession;
class QDialog;
class QImage;
class QMenu;
class QWidget;

// Where one window stood, and over what.
struct ShownWindow {
  std::string name;
  QRect frame;       // the window on the screen, its frame included
  QRect client;      // the window's own area
  QRect ownerFrame;  // its owner's, the same way
};

class CWindowLook {
public:
  CWindowLook(CXcbSession& x, std::string label) : m_x(x), m_label(std::move(label)) {}

  void Look(QWidget& window, const std::string& name);
  // Until the window is on the screen and drawn.
  void WaitShown(QWidget& window, const std::string& name = "the window");
  // One of Qt's own dialogs (file, print), shown as its exec would show it,
  // looked at and rejected.
  int LookAndReject(QDialog& dialog, const std::string& name);
  // Every text of `window` on the screen (its labels' and buttons', a
  // menu's items): 4.5:1 against its ground, 3:1 where disabled.
  void ExpectReadable(QWidget& window, const std::string& name);
  // Where `area` of `widget` stands on the screen.
  QRect OnScreen(QWidget& widget, const QRect& area);

  std::vector<ShownWindow> seen;

private:
  void SaveScreenshot(const std::string& name);

  CXcbSession& m_x;
  std::string m_label;
};
