/*
 * Wraps a non-wrapping plain-text box that fills the pane and is drawn in the program's panel
 * colours. Append adds text at the end, trims the oldest characters beyond m_maxCharacters and
 * scrolls to the bottom. SetMaxCharacters trims at once.
 */
#include "shell/MonitorPane.h"

#include "platform/qt/ImageGenerator.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

CMonitorPane::CMonitorPane(QWidget* parent, int id) : CWindow(parent, id), m_box(new QPlainTextEdit(this)) {
  m_box->setLineWrapMode(QPlainTextEdit::NoWrap);
  m_box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_box->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The program's dark panel, its scroll bars too.
  m_box->setStyleSheet(QString("QPlainTextEdit { background: %1; color: %2; border: 1px solid #3a414c;"
                               " selection-background-color: %3; }"
                               "QScrollBar { background: %4; border: none; width: 12px; height: 12px; }"
                               "QScrollBar::handle { background: #4a5260; border-radius: 4px; margin: 2px; }"
                               "QScrollBar::handle:hover { background: %3; }"
                               "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
                               "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
                           .arg(CImageGenerator::Panel().name(), CImageGenerator::Text().name(),
                                CImageGenerator::Accent().name(), CImageGenerator::Background().name()));
  setFocusProxy(m_box);
}

// The box is a plain child with no layout, so each resize sets its geometry to the whole pane.
void CMonitorPane::resizeEvent(QResizeEvent*) { m_box->setGeometry(rect()); }

void CMonitorPane::Append(const std::string& text) {
  QTextCursor end(m_box->document());
  end.movePosition(QTextCursor::End);
  end.insertText(QString::fromStdString(text));
  // Trimming comes before the scroll, so the scroll bar's maximum already reflects the shortened
  // text.
  DropOldest();
  m_box->moveCursor(QTextCursor::End);
  m_box->verticalScrollBar()->setValue(m_box->verticalScrollBar()->maximum());
}

// The document counts one character more than its text (the last block's end).
void CMonitorPane::DropOldest() {
  // For example, with a bound of 100 and 130 characters of text, characterCount is 131 and excess
  // is 30, so the first 30 characters are removed, even in the middle of a line.
  const int excess = m_box->document()->characterCount() - 1 - m_maxCharacters;
  if (excess <= 0) return;
  QTextCursor start(m_box->document());
  start.setPosition(excess, QTextCursor::KeepAnchor);
  start.removeSelectedText();
}

void CMonitorPane::Clear() { m_box->clear(); }

std::string CMonitorPane::Text() const { return m_box->toPlainText().toStdString(); }

// This counts blocks, so an empty pane counts 1, and text ending in a line end counts one more
// than its visible lines.
int CMonitorPane::LineCount() const { return m_box->document()->blockCount(); }

void CMonitorPane::SetMaxCharacters(int count) {
  // A bound of zero or below becomes 1, so the pane always keeps at least its last character.
  m_maxCharacters = count > 0 ? count : 1;
  DropOldest();
}

bool CMonitorPane::ShowsEnd() const {
  const QScrollBar* bar = m_box->verticalScrollBar();
  return bar->value() == bar->maximum();
}
