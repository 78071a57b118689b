/*
 * Draws the On/OFF indicator from the current state's text and colours on each paint. The setters
 * other than ResetTexts store their values and repaint at once. The constructor sets the hand
 * cursor, and PreSubclassWindow adds SS_NOTIFY. A mouse release goes to the click notice before
 * the base handling.
 */
#include "MuteStatic.h"

#include "BitmapDraw.h"
#include "StaticClick.h"

#include "platform/qt/Cursors.h"
#include "platform/qt/FontMapping.h"
#include "platform/qt/WindowStyles.h"

#include <QPainter>

CMuteStatic::CMuteStatic(QWidget* parent, int id) : CWindow(parent, id) {
  setCursor(LoadProgramCursor(IDC_HAND_CURSOR));
}

void CMuteStatic::PreSubclassWindow() { ModifyStyle(0, SS_NOTIFY); }

void CMuteStatic::SetTextColors(COLORREF on, COLORREF off) {
  m_onTextColor = on;
  m_offTextColor = off;
  // repaint draws synchronously, so the new look shows before the call returns.
  repaint();
}

void CMuteStatic::SetBackColors(COLORREF on, COLORREF off) {
  m_onBack = on;
  m_offBack = off;
  repaint();
}

void CMuteStatic::SetTexts(const std::string& on, const std::string& off) {
  m_onText = on;
  m_offText = off;
  repaint();
}

void CMuteStatic::SetState(BOOL on) {
  m_on = on != FALSE;
  repaint();
}

void CMuteStatic::SetFontParams(int height, int weight) {
  m_fontHeight = height;
  m_fontWeight = weight;
  repaint();
}

void CMuteStatic::ResetTexts(BOOL flag) {
  m_resetFlag = flag != FALSE;
  m_onText = "On";
  // There is no repaint here: the restored texts show at the next paint.
  m_offText = "OFF";
}

void CMuteStatic::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ColorFromRef(CurrentBackColor()));
  painter.setFont(MakeFont("Arial", m_fontHeight, m_fontWeight));
  painter.setPen(ColorFromRef(CurrentTextColor()));
  painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdString(CurrentText()));
}

void CMuteStatic::mouseReleaseEvent(QMouseEvent* event) {
  NotifyStaticClick(*this, event);
  CWindow::mouseReleaseEvent(event);
}
