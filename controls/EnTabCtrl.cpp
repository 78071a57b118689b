/*
 * Owner-draws a tab control's tabs and page frame in colours chosen by s_flags, one set shared by
 * all instances and set by SetCustomLook. DrawItem fills each tab, solid or as a vertical
 * gradient, then draws its image and elided caption. PaintTabEdges adds bevel strips in flat mode,
 * and PaintPageFrame draws a one-pixel bevel from FrameBaseColor.
 */
#include "EnTabCtrl.h"

#include "BitmapDraw.h"

#include "platform/qt/FontMapping.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

UINT CEnTabCtrl::s_flags = 0;

namespace {

constexpr int kGradientBand = 2;
constexpr int kTextIndent = 3;
constexpr int kImageIndent = 19;

// Truncates and caps at 255: 200 x 1.4 passes 255 and gives 255.
BYTE Scaled(BYTE channel, double factor) { return static_cast<BYTE>(std::min(255.0, std::trunc(channel * factor))); }

COLORREF Scale(COLORREF c, double factor) {
  return RGB(Scaled(GetRValue(c), factor), Scaled(GetGValue(c), factor), Scaled(GetBValue(c), factor));
}

COLORREF ButtonFace() { return RefFromColor(ButtonFaceColour()); }

void Fill(QPainter& painter, int x, int y, int w, int h, COLORREF c) {
  if (w > 0 && h > 0) painter.fillRect(QRect(x, y, w, h), ColorFromRef(c));
}

}  // namespace

// Factors clamp to 0 to 1, so darkening never lightens; example: 200 at 0.5 gives 100.
COLORREF DarkenColor(COLORREF colour, double factor) { return Scale(colour, std::clamp(factor, 0.0, 1.0)); }

COLORREF LightenColor(COLORREF colour, double factor) { return Scale(colour, std::max(factor, 1.0)); }

CEnTabCtrl::CEnTabCtrl(QWidget* parent, int id)
    : CBaseTabCtrl(0, parent, id), m_font(MakeFont("Microsoft Verdana", 20, 400)) {}

// Turning the look off clears every flag, for all instances.
void CEnTabCtrl::SetCustomLook(BOOL enable, UINT flags) { s_flags = enable ? flags : 0; }

void CEnTabCtrl::PreSubclassWindow() {
  CBaseTabCtrl::PreSubclassWindow();
  if (s_flags) ModifyStyle(0, TCS_OWNERDRAWFIXED);
}

// ---- Colours ------------------------------------------------------------------------

COLORREF CEnTabCtrl::TabFillColor(bool selected, int index) const {
  const UINT f = s_flags;
  if (selected) {
    if (!(f & ETC_SELECTION)) return ButtonFace();
    return (f & ETC_COLOR) ? LightenColor(RGB(0, 0, 0), 1.9) : LightenColor(ButtonFace(), 1.4);
  }
  // Unselected tabs are shaded when back tabs are drawn or the look is not flat; a flat look
  // without back tabs uses BackOrFace.
  if ((f & ETC_BACKTABS) || !(f & ETC_FLAT)) {
    if (!(f & ETC_COLOR)) return DarkenColor(ButtonFace(), 0.9);
    return index == kFixedTab ? RGB(227, 228, 238) : DarkenColor(RGB(127, 168, 222), 0.9);
  }
  return BackOrFace();
}

COLORREF CEnTabCtrl::TabLabelColor(bool selected) const {
  return selected ? DarkenColor(RGB(255, 0, 0), 0.9) : DarkenColor(RGB(255, 255, 255), 0.9);
}

COLORREF CEnTabCtrl::FrameBaseColor() const {
  // With no tabs the frame takes the fixed tab's shade; with no selection, tab 0's.
  if (GetItemCount() == 0) return TabFillColor(false, kFixedTab);
  return TabFillColor(false, GetCurSel() >= 0 ? GetCurSel() : 0);
}

// ---- Drawing ------------------------------------------------------------------------

void CEnTabCtrl::PaintPageFrame(QPainter& painter, const DrawItemInfo& frame) {
  const COLORREF base = FrameBaseColor();
  const COLORREF light = LightenColor(base, 1.5);
  const COLORREF dark = DarkenColor(base, 0.75);
  const QRect& r = frame.rect;
  // Light top and left edges, dark right and bottom; the light lines stop a pixel short, so both
  // far corners are dark.
  Fill(painter, r.left(), r.top(), r.width() - 1, 1, light);
  Fill(painter, r.left(), r.top(), 1, r.height() - 1, light);
  Fill(painter, r.right(), r.top(), 1, r.height(), dark);
  Fill(painter, r.left(), r.bottom(), r.width(), 1, dark);
}

void CEnTabCtrl::FillGradient(QPainter& painter, const QRect& r, COLORREF from, COLORREF to) const {
  const int h = r.height();
  if (h <= 0) return;
  // Linear per channel with integer division; example: from 0 to 100 over 10 rows gives 40 at row
  // 4.
  auto channel = [h](int a, int b, int y) { return a + y * (b - a) / h; };
  for (int y = 0; y < h; y += kGradientBand) {
    const COLORREF c = RGB(static_cast<BYTE>(channel(GetRValue(from), GetRValue(to), y)),
                           static_cast<BYTE>(channel(GetGValue(from), GetGValue(to), y)),
                           static_cast<BYTE>(channel(GetBValue(from), GetBValue(to), y)));
    Fill(painter, r.left(), r.top() + y, r.width(), std::min(kGradientBand, h - y), c);
  }
}

void CEnTabCtrl::DrawItem(QPainter& painter, const DrawItemInfo& item) {
  const UINT f = s_flags;
  // The selected tab loses a pixel at the bottom; the others reach 2 pixels further down.
  QRect r = item.rect.adjusted(0, 0, 0, item.selected ? -1 : 2);
  const COLORREF colour = TabFillColor(item.selected, item.index);
  if (f & ETC_GRADIENT) {
    const COLORREF unselectedEnd =
        DarkenColor((f & ETC_COLOR) && GetBackColor() != CLR_TAB_DEFAULT ? GetBackColor() : ButtonFace(), 0.7);
    FillGradient(painter, r, colour, item.selected ? ButtonFace() : unselectedEnd);
  } else {
    Fill(painter, r.left(), r.top(), r.width(), r.height(), colour);
  }
  r.adjust(kTextIndent, item.selected ? 4 : 3, 0, 0);
  const auto& tab = Items().at(static_cast<size_t>(item.index));
  // An image index outside the list draws no image and leaves the text unindented.
  if (tab.image >= 0 && tab.image < static_cast<int>(Images().size())) {
    painter.drawPixmap(r.topLeft(), Images()[static_cast<size_t>(tab.image)]);
    r.adjust(kImageIndent, 0, 0, 0);
  }
  r.adjust(0, 0, -kTextIndent, 0);
  painter.setFont(m_font);
  painter.setPen(ColorFromRef(TabLabelColor(item.selected)));
  // At most 99 characters, then elided to fit the width left after the indents.
  const QString text = QString::fromStdString(tab.text).left(99);
  const QString shown = QFontMetrics(m_font).elidedText(text, Qt::ElideRight, r.width());
  painter.drawText(r, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, shown);
}

void CEnTabCtrl::PaintTabEdges(QPainter& painter, const DrawItemInfo& item) {
  const UINT f = s_flags;
  if (!(f & ETC_FLAT)) return;
  const QRect r = item.rect.adjusted(0, 0, 0, item.selected ? -1 : 1);
  const COLORREF tab = TabFillColor(item.selected, item.index);
  const COLORREF light = LightenColor(tab, 1.5);
  const COLORREF dark = DarkenColor(tab, 0.75);
  const int x = r.left(), y = r.top(), w = r.width(), h = r.height();
  // Unselected tabs without back tabs get a 6 px dark strip on their left and 1 px on their right
  // edge.
  if (!item.selected && !(f & ETC_BACKTABS)) {
    Fill(painter, x - 6, y, 6, h, dark);
    Fill(painter, x + w - 1, y, 1, h, dark);
    return;
  }
  // Other tabs take edges by index: none for the fixed tab, dark for 0 and 4, light left and top
  // for 9, light with a dark right side otherwise.
  switch (item.index) {
    case kFixedTab: return;
    case 0:
    case 4:
      Fill(painter, x, y, 4, h, dark);
      Fill(painter, x, y, w, 1, dark);
      Fill(painter, x + w - 3, y, 3, h, dark);
      return;
    case 9:
      Fill(painter, x, y, 3, h, light);
      Fill(painter, x, y, w, 1, light);
      return;
    default:
      Fill(painter, x, y, 4, h, light);
      Fill(painter, x, y, w, 1, light);
      Fill(painter, x + w - 4, y, 4, h, dark);
      return;
  }
}
