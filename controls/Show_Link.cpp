/*
 * Paints the connection caption in one of three ways, chosen by the draw mode that
 * PreSubclassWindow takes from the template style: nothing for a radio kind, the style's check box
 * for a check kind, and otherwise a cached image of the caption centred on the dark ground. The
 * blink timer flips a phase flag and repaints. CurrentTextColor picks between the two blink
 * colours by that phase. Because the colour is part of the image key, each phase gets its own
 * cached image.
 */
#include "Show_Link.h"

#include "BitmapDraw.h"
#include "ControlStyle.h"

#include "platform/qt/ImageStore.h"

#include <QImage>
#include <QPainter>
#include <QStyleOptionButton>

namespace {
// The caption is centred in the client area less this much on the right.
constexpr int kRightInset = 19;
}  // namespace

CShow_Link::CShow_Link(QWidget* parent, int id) : CWindow(parent, id) {}

void CShow_Link::PreSubclassWindow() {
  m_drawMode = ButtonKindFromStyle(GetStyle());
  SetStyle(OwnerDrawStyleFor(GetStyle()));
  update();
}

void CShow_Link::StartBlink() {
  m_blinking = true;
  // The phase starts false, so the first frame of a blink shows m_blinkColor until the first tick
  // flips it.
  m_phase = false;
  SetTimer(kBlinkTimer, kBlinkMs);
}

void CShow_Link::StopBlink() {
  m_blinking = false;
  m_phase = false;
  KillTimer(kBlinkTimer);
  // Repaints at once so the steady colour replaces whichever blink colour was showing.
  update();
}

void CShow_Link::SetFont(const QFont* font) {
  m_font = font;
  update();
}

COLORREF CShow_Link::CurrentTextColor() const {
  if (!m_blinking) return m_textColor;
  return m_phase ? m_altBlinkColor : m_blinkColor;
}

void CShow_Link::OnTimer(UINT id) {
  // Timers other than the blink one go on to the base class.
  if (id != kBlinkTimer) return CWindow::OnTimer(id);
  m_phase = !m_phase;
  update();
}

void CShow_Link::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QString caption = QString::fromStdString(GetWindowText());
  if (m_drawMode == BUTTON_KIND_RADIO) return;
  if (m_drawMode == BUTTON_KIND_CHECK) {
    QStyleOptionButton option;
    option.initFrom(this);
    option.text = caption;
    style()->drawControl(QStyle::CE_CheckBox, &option, &painter, this);
    return;
  }
  painter.drawImage(0, 0, CaptionImage(caption));
}

// The face with its caption, drawn once per text, font, colours and size
// and kept by the image store (a start shows it without laying out text).
QImage CShow_Link::CaptionImage(const QString& caption) const {
  const QFont font = m_font ? *m_font : this->font();
  const QColor text = ColorFromRef(CurrentTextColor());
  const QColor ground = ColorFromRef(m_background);
  const QSize size = this->size();
  // The key names every input of the drawing (font key, both colours' names, size and text). A
  // change in any of them, a blink phase included, draws a new image instead of reusing one made
  // for other values.
  const std::string name = "link-caption|" + font.key().toStdString() + "|" + text.name().toStdString() + "|" +
                           ground.name().toStdString() + "|" + std::to_string(size.width()) + "x" +
                           std::to_string(size.height()) + "|" + caption.toStdString();
  return CImageStore::Instance().TextImage(name, [&] {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(ground);
    QPainter p(&image);
    p.setPen(text);
    p.setFont(font);
    // The text is centred in a rectangle kRightInset pixels narrower than the window, so it sits
    // 9.5 pixels left of the window's centre. For a width of 120 it centres on x 50.5 rather than
    // 60.
    p.drawText(QRect(QPoint(0, 0), size).adjusted(0, 0, -kRightInset, 0), Qt::AlignCenter | Qt::TextSingleLine,
               caption);
    return image;
  });
}
