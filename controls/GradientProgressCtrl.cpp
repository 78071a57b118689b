#include "GradientProgressCtrl.h"

#include "BitmapDraw.h"
#include "NumberText.h"

#include "platform/qt/WindowHandle.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The bar's background beyond the position reaches 2 pixels past the client
// area, as the classic control's erase did.
constexpr int kBackgroundOverhang = 2;

// One colour channel of band i. With equal end colours the start colour's
// own value is the difference, so a channel can run past 255: it stays there.
int Channel(int start, int difference, int band, int bands) {
  return std::clamp(static_cast<int>(start + band * static_cast<double>(difference) / bands), 0, 255);
}

}  // namespace

CGradientProgressCtrl::CGradientProgressCtrl(QWidget* parent, int id)
    : CWindow(parent, id),
      m_state(std::make_shared<CPostedProgress>(GetHandle())),
      m_start(RGB(255, 0, 0)),
      m_end(RGB(0, 0, 255)),
      m_background(RefFromColor(ButtonFaceColour())),
      m_text(RGB(0, 0, 0)) {}

void CGradientProgressCtrl::SetRange(int lower, int upper) { m_state->SetRange(lower, upper); }

BOOL CGradientProgressCtrl::SetPos(int pos) { return m_state->SetPos(pos); }

void CGradientProgressCtrl::SetBkColor(COLORREF c) {
  m_background = c;
  update();
}

LRESULT CGradientProgressCtrl::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case PBM_SETPOS:
    case PBM_SETRANGE:
    case PBM_SETSTEP:
    case PBM_STEPIT:
      // The state already holds the numbers; the window only shows them.
      ++m_noticeRepaints;
      update();
      return 0;
    default: return CWindow::OnMessage(msg, wParam, lParam);
  }
}

std::string CGradientProgressCtrl::PercentText() const {
  const int pos = GetPos();
  const int lower = GetLower();
  const int upper = GetUpper();
  if (!m_showPercent || pos <= lower || pos > upper) return {};
  const double percent = (pos - lower) * 100.0 / (upper - lower);
  // Whole at the end ("100 %"), else two decimals ("50.00 %").
  return FormatFixed(percent, pos == upper ? 0 : 2) + " %";
}

void CGradientProgressCtrl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int pos = GetPos();
  const int lower = GetLower();
  const int upper = GetUpper();
  if (pos <= lower || pos > upper) {
    painter.fillRect(
        rect().adjusted(-kBackgroundOverhang, -kBackgroundOverhang, kBackgroundOverhang, kBackgroundOverhang),
        ColorFromRef(m_background));
    return;
  }
  const int length = IsVertical() ? height() : width();
  const int filled = upper != 0 ? static_cast<int>(std::trunc(static_cast<double>(pos) / upper * length)) : length;
  PaintGradient(painter, filled);
  const std::string text = PercentText();
  if (text.empty()) return;
  painter.setPen(ColorFromRef(m_text));
  painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdString(text));
}

// Bands of one colour each, from the start colour to the end colour; the
// filled part ends at the first band edge at or beyond `filled`.
void CGradientProgressCtrl::PaintGradient(QPainter& painter, int filled) {
  const int startR = GetRValue(m_start), startG = GetGValue(m_start), startB = GetBValue(m_start);
  int dR = GetRValue(m_end) - startR, dG = GetGValue(m_end) - startG, dB = GetBValue(m_end) - startB;
  if (dR == 0 && dG == 0 && dB == 0) {
    dR = startR;
    dG = startG;
    dB = startB;
  }
  int bands = std::max({std::abs(dR), std::abs(dG), std::abs(dB)});
  if (bands == 0) bands = 255;  // both colours black
  const bool vertical = IsVertical();
  const int length = vertical ? height() : width();
  const double bandWidth = static_cast<double>(length) / bands;
  for (int i = 0; i < bands; ++i) {
    const int from = static_cast<int>(std::trunc(i * bandWidth));
    const int to = static_cast<int>(std::trunc((i + 1) * bandWidth));
    const QColor colour(Channel(startR, dR, i, bands), Channel(startG, dG, i, bands), Channel(startB, dB, i, bands));
    painter.fillRect(vertical ? QRect(0, from, width() + 1, to - from) : QRect(from, 0, to - from, height() + 1),
                     colour);
    if (filled < to) {
      const QRect rest = vertical ? QRect(0, to, width(), height() - to) : QRect(to, 0, width() - to, height());
      painter.fillRect(rest, ColorFromRef(m_background));
      return;
    }
  }
}
