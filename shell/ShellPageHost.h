// The frame the three channel pages live in (control 1368): no tabs, only
// its background, with every page moved onto its whole client area. A
// narrow stand-in with the tab control's operations the view uses until
// that control is available.
#pragma once

#include "platform/qt/Window.h"

#include <QColor>

class CShellPageHost : public CWindow {
public:
  explicit CShellPageHost(QWidget* parent = nullptr, int id = 0);

  void SetBackColor(QColor colour);
  QColor BackColor() const { return m_background; }
  void SetOwnerDrawMode(int mode) { m_ownerDrawMode = mode; }
  void SetCustomLook(BOOL enable, int flags);
  QRect ClientRect() const { return rect(); }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QColor m_background;
  int m_ownerDrawMode = 0;
  int m_lookFlags = 0;
};
