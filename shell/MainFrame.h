// The program's one top-level window: borderless, at (0, 0), 1204 x 679
// pixels, its outer 2 pixels cut away by its window mask. It holds the
// child frame with the main view. Every close of it (the exit path, the
// window manager, a signal, the session's end) runs the close handler
// first, which shuts the device link down.
#pragma once

#include "platform/qt/Window.h"

#include <QRegion>

#include <functional>

class CMainFrame : public CWindow {
public:
  static constexpr int WIDTH = 1204;
  static constexpr int HEIGHT = 679;
  static constexpr int REGION_INSET = 2;
  static constexpr int DISPLAY_CHANGE_WIDTH = 1254;
  static constexpr int DISPLAY_CHANGE_HEIGHT = 706;

  CMainFrame();

  // Position, size, no caption or border, the region, the display watch.
  BOOL LoadFrame();
  void SetCloseHandler(std::function<void()> handler) { m_closeHandler = std::move(handler); }
  // The screen's resolution changed: (0, 0), 1254 x 706, on top.
  void OnDisplayChange();
  // Size change: the title (restored or maximised) and the region.
  void OnSize();
  // The rectangle the region keeps, in window coordinates.
  QRect RegionRect() const;

protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  std::function<void()> m_closeHandler;
};
