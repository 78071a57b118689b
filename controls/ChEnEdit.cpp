#include "ChEnEdit.h"

#include "platform/TextCodec.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {

// Bytes the character takes in the device's code page: 1, 2, or 0 when it has none there.
int CodePageBytes(QChar c) {
  if (c.unicode() < 0x80) return 1;
  const int n = GbkByteLength(QString(c).toStdString());
  return n == 2 ? 2 : 0;
}

}  // namespace

CChEnEdit::CChEnEdit(QWidget* parent, int id) : CEdit(parent, id) {}

void CChEnEdit::AllowDoubleByte(BOOL allow) {
  m_doubleByte = allow != FALSE;
  QLineEdit* box = LineEdit();
  // Without double-byte input nothing but single-byte text gets in, whether
  // typed, composed or pasted.
  box->setValidator(m_doubleByte ? nullptr
                                 : new QRegularExpressionValidator(QRegularExpression("[\\x00-\\x7f]*"), box));
  box->setAttribute(Qt::WA_InputMethodEnabled, m_doubleByte);
}

void CChEnEdit::OnChar(QKeyEvent* event) {
  const QString text = event->text();
  bool plain = true;
  for (QChar c : text) plain = plain && CodePageBytes(c) == 1;
  if (plain) {
    DefaultChar(event);
    return;
  }
  event->accept();
  for (QChar c : text) TypeCharacter(c);
}

void CChEnEdit::TypeCharacter(QChar c) {
  const int bytes = CodePageBytes(c);
  if (bytes == 0) return;  // the device's code page cannot hold it
  if (bytes == 2) {
    if (!m_doubleByte) return;
    // An odd byte count before the caret would put the character on an odd position.
    if (GbkByteLength(UnselectedText()) % 2 != 0) ReplaceSel(" ");
  }
  ReplaceSel(QString(c).toStdString());
}

std::string CChEnEdit::EvenDoubleBytePositions(const std::string& utf8) {
  const QString text = QString::fromStdString(utf8);
  QString out;
  int singles = 0;  // single-byte characters since the last double-byte one
  for (QChar c : text) {
    if (CodePageBytes(c) == 2) {
      if (singles % 2 != 0) out += ' ';
      singles = 0;
    } else {
      ++singles;
    }
    out += c;
  }
  return out.toStdString();
}

void CChEnEdit::OnKillFocus(QWidget* /*newFocus*/) {
  if (!m_doubleByte) return;
  const std::string text = GetWindowText();
  const std::string even = EvenDoubleBytePositions(text);
  if (even != text) SetWindowText(even);
}
