#include "AlnumEdit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {
bool IsLetterOrDigit(QChar c) {
  const char16_t u = c.unicode();
  return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}
}  // namespace

CAlnumEdit::CAlnumEdit(QWidget* parent, int id) : CEdit(parent, id) {
  QLineEdit* box = LineEdit();
  // Pasted or composed text is held to the same rule as typed characters.
  box->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9A-Za-z]*"), box));
  box->setAttribute(Qt::WA_InputMethodEnabled, false);
}

void CAlnumEdit::OnChar(QKeyEvent* event) {
  for (QChar c : event->text()) {
    if (!IsLetterOrDigit(c)) {
      event->accept();
      return;
    }
  }
  DefaultChar(event);
}
