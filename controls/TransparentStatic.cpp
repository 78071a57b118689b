#include "TransparentStatic.h"

#include "BitmapDraw.h"
#include "StaticText.h"

#include <QPainter>

CTransparentStatic::CTransparentStatic(QWidget* parent, int id) : CWindow(parent, id) {
  // Mouse input falls through to the dialog, as it does for a plain label.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CTransparentStatic::SetTextColor(COLORREF colour) {
  m_textColor = colour;
  update();
}

void CTransparentStatic::SetText(const std::string& text) {
  if (text == m_storedText) return;
  m_storedText = text;
  SetWindowText(text);
}

void CTransparentStatic::OnWindowTextChanged() {
  // The old text is gone only once the dialog has painted over it.
  ++m_parentRepaints;
  InvalidateParentRect();
  update();
}

void CTransparentStatic::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(font());
  painter.setPen(ColorFromRef(m_textColor));
  DrawStaticText(painter, rect(), QString::fromStdString(GetWindowText()), StaticTextFlags(GetStyle()));
}
