/*
 * Draws a link label whose text is an address and tracks hover to switch its colour. It opens the
 * address on a left click that starts and ends inside the label, after LinkAddressOf accepts it.
 */
#include "HyLink.h"

#include "BitmapDraw.h"
#include "StaticText.h"

#include "platform/qt/Cursors.h"
#include "platform/qt/UrlOpener.h"

#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

std::optional<std::string> LinkAddressOf(const std::string& text) {
  QString address = QString::fromStdString(text).trimmed();
  if (address.startsWith("www.", Qt::CaseInsensitive)) address.prepend("http://");
  const QUrl url(address, QUrl::StrictMode);
  if (!url.isValid()) return std::nullopt;
  const QString scheme = url.scheme().toLower();
  if ((scheme == "http" || scheme == "https") && !url.host().isEmpty()) return url.toString().toStdString();
  if (scheme == "mailto" && !url.path().isEmpty()) return url.toString().toStdString();
  return std::nullopt;
}

CHyLink::CHyLink(QWidget* parent, int id) : CWindow(parent, id) {
  setCursor(LoadProgramCursor(IDC_HAND_CURSOR));
  setMouseTracking(true);
}

void CHyLink::SetColors(COLORREF normal, COLORREF hover, COLORREF background) {
  m_normalColor = normal;
  m_hoverColor = hover;
  m_backgroundColor = background;
  update();
}

void CHyLink::SetHovered(bool hovered) {
  if (hovered == m_hovered) return;
  m_hovered = hovered;
  repaint();
}

bool CHyLink::OpenTarget() {
  const auto address = LinkAddressOf(GetWindowText());
  return address && GetUrlOpener().Open(*address);
}

void CHyLink::mouseMoveEvent(QMouseEvent* event) {
  SetHovered(rect().contains(event->position().toPoint()));
  CWindow::mouseMoveEvent(event);
}

void CHyLink::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) m_pressed = true;
  CWindow::mousePressEvent(event);
}

void CHyLink::mouseReleaseEvent(QMouseEvent* event) {
  // A click needs a left press and a left release, with the release inside the label.
  const bool click = event->button() == Qt::LeftButton && m_pressed && rect().contains(event->position().toPoint());
  m_pressed = false;
  // A click is not passed on to the base class; the label repaints and then opens the address.
  if (!click) return CWindow::mouseReleaseEvent(event);
  repaint();
  OpenTarget();
}

void CHyLink::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ColorFromRef(m_backgroundColor));
  painter.setFont(font());
  painter.setPen(ColorFromRef(CurrentTextColor()));
  DrawStaticText(painter, rect(), QString::fromStdString(GetWindowText()), StaticTextFlags(GetStyle()));
}
