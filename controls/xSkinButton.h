// A skinned push, check or radio button: bitmaps for the normal, pressed,
// hover, focus and disabled looks drawn 1:1, stretched or tiled; an optional
// mask bitmap whose white pixels are cut out of the window and let the
// parent show through; an optional 3-D border and focus rectangle; a caption
// in its own font and colours; a tool tip; check and radio behaviour of its
// own (a radio-kind button that becomes checked tells the others of its
// dialog group to uncheck) and a press-and-hold repeat (timer 6,
// WM_SKIN_REPEAT every 200 ms). The start page holds two without skins.
// Clicks reach the owner as WM_COMMAND (id, BN_CLICKED).
#pragma once

#include "platform/qt/Window.h"

#include <QFont>
#include <QImage>
#include <QRegion>

#include <vector>

// The rows of a mask as one-pixel-high runs of the pixels that are not the
// transparent colour, scanned from the bottom row up and left to right.
std::vector<QRect> MaskRuns(const QImage& mask, QRgb transparent);

class CxSkinButton : public CWindow {
public:
  static constexpr UINT kRepeatTimer = 6;
  static constexpr int kRepeatMs = 200;

  enum DrawMode { DRAW_NORMAL = 0, DRAW_STRETCH = 1, DRAW_TILE = 2 };
  // What the button face shows.
  enum Skin { SKIN_FACE, SKIN_NORMAL, SKIN_PRESSED, SKIN_HOVER, SKIN_FOCUS, SKIN_DISABLED };

  explicit CxSkinButton(QWidget* parent = nullptr, int id = 0);

  // Kind from the template style; the button is owner-drawn in every case.
  void PreSubclassWindow() override;
  int GetKind() const { return m_kind; }

  // Bitmap ids (0: none; a disabled id of 0 takes the normal one), draw mode,
  // border on/off and the focus-rectangle margin.
  void SetSkin(UINT normal, UINT pressed, UINT hover, UINT disabled, UINT focus, UINT mask, int drawMode = DRAW_STRETCH,
               short border = 0, short focusMargin = 0);
  // Returns the previous colour.
  COLORREF SetTextColor(COLORREF colour);
  COLORREF SetHoverTextColor(COLORREF colour);
  void SetToolTipText(const std::string& text);
  void SetToolTipColor(COLORREF text, COLORREF background);
  // Turns the press-and-hold repeat on; `value` rides in each WM_SKIN_REPEAT.
  void SetPressRepeat(int value);

  // BM_SETCHECK, BM_GETCHECK and the group's WM_SKIN_UNCHECK.
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  BOOL GetCheck() const { return m_checked ? TRUE : FALSE; }

  // State, for the owner and for tests.
  Skin CurrentSkin() const;
  bool IsTracking() const { return m_tracking; }
  bool IsPushed() const { return m_pushed; }
  bool IsButtonDown() const { return m_buttonDown; }
  int GetDrawMode() const { return m_drawMode; }
  int GetFocusMargin() const { return m_focusMargin; }
  QRegion WindowRegion() const { return m_region; }
  COLORREF CaptionColor() const;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void OnMouseLeave() override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void OnTimer(UINT id) override;
  void OnWindowTextChanged() override { update(); }

private:
  void SetCheckState(bool checked);
  void Press();
  void DrawSkin(QPainter& painter, const QImage& skin, const QRect& r) const;
  void DrawEdge(QPainter& painter, const QRect& r, bool sunken) const;

  int m_kind = 0;
  bool m_checked = false;
  bool m_tracking = false;
  bool m_buttonDown = false;
  bool m_pushed = false;
  QImage m_normal, m_pressed, m_disabled, m_mask, m_hoverImage, m_focus;
  QRegion m_region;
  short m_focusMargin = 0;
  short m_border = 0;
  int m_drawMode = DRAW_STRETCH;
  COLORREF m_textColor = RGB(0, 0, 0);
  COLORREF m_hoverTextColor = RGB(255, 0, 0);
  QFont m_captionFont;
  bool m_repeat = false;
  int m_repeatValue = 0;
};
