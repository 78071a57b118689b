// A borderless pop-up that shows the whole text of a grid cell whose text
// is clipped, directly over the cell. While it is up it holds the mouse and
// passes every click and key on to the window underneath (its grid for
// keys), so the user never meets it as a window of its own.
#pragma once

#include "LogFont.h"

#include "platform/qt/Window.h"

#include <QFont>
#include <QPointer>
#include <QRect>
#include <QString>

#include <string>

class CTitleTip : public CWindow {
public:
  CTitleTip();
  ~CTitleTip() override;

  // Remembers the parent (the grid) and makes the tip's window; the tip
  // itself has no parent window, so it can float above any window.
  BOOL Create(QWidget* parent);
  bool IsCreated() const { return m_bCreated; }
  QWidget* GetParentWindow() const { return m_pParentWnd; }

  // Shows `text` over `titleRect` (the parent's client coordinates) when it
  // does not fit there, `xOffset` in from the cell's left edge. The tip
  // stays while the mouse stays inside `hoverRect` (the title rectangle when
  // null). `font` null: the parent's font.
  void Show(QRect titleRect, const std::string& text, int xOffset = 0, const QRect* hoverRect = nullptr,
            const LOGFONT* font = nullptr);
  void Hide();

  // The text shown (with its space before and after) and where the mouse
  // keeps the tip up, in screen coordinates.
  const QString& ShownText() const { return m_text; }
  const QRect& HoverRect() const { return m_rectHover; }

  BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  // The window under a screen point once the tip is out of the way (the
  // parent when it would be the tip itself).
  QWidget* WindowUnder(QPoint screenPoint) const;
  // Hides the tip and posts a copy of a mouse event to the window under it.
  void ForwardMouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons,
                    Qt::KeyboardModifiers modifiers, QPoint screenPoint);

  QPointer<QWidget> m_pParentWnd;
  bool m_bCreated = false;
  QRect m_rectHover;
  QString m_text;
  QFont m_font;
  // The window a forwarded press went to: its release follows it there.
  QPointer<QWidget> m_pressTarget;
};
