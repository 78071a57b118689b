// The program's tab control: flat or coloured tabs, an optional vertical
// gradient, a 3-D frame around the page area and its own font, styled by
// one set of look flags shared by every instance. The main view's page host
// holds no tabs, so there only the background and the frame show.
#pragma once

#include "BaseTabCtrl.h"

// Look flags (SetCustomLook).
constexpr UINT ETC_FLAT = 0x01;
constexpr UINT ETC_COLOR = 0x02;
constexpr UINT ETC_SELECTION = 0x04;
constexpr UINT ETC_GRADIENT = 0x08;
constexpr UINT ETC_BACKTABS = 0x10;

// Each of red, green and blue times the factor (0 < factor < 1), truncated.
COLORREF DarkenColor(COLORREF colour, double factor);
// Each channel times the factor (above 1), truncated; above 254 gives 255.
COLORREF LightenColor(COLORREF colour, double factor);

class CEnTabCtrl : public CBaseTabCtrl {
public:
  explicit CEnTabCtrl(QWidget* parent = nullptr, int id = 0);

  // The flags of every instance: `flags`, or none when `enable` is 0.
  static void SetCustomLook(BOOL enable, UINT flags);
  static UINT GetCustomLook() { return s_flags; }

  void PreSubclassWindow() override;

  COLORREF TabFillColor(bool selected, int index) const override;
  COLORREF TabLabelColor(bool selected) const override;
  // The base colour of the page frame: the unselected colour of the tab
  // drawn last (the selected one; tab 3 before any tab was drawn).
  COLORREF FrameBaseColor() const;

protected:
  void DrawItem(QPainter& painter, const DrawItemInfo& item) override;
  void PaintPageFrame(QPainter& painter, const DrawItemInfo& frame) override;
  void PaintTabEdges(QPainter& painter, const DrawItemInfo& item) override;
  QFont TabFont() const override { return m_font; }

private:
  void FillGradient(QPainter& painter, const QRect& r, COLORREF from, COLORREF to) const;

  static UINT s_flags;
  QFont m_font;
};
