/*
 * Judges each edit by comparing the proposed text with the text before it. A textChanged
 * connection keeps that earlier text current, and the edit owns the validator as its parent.
 */
#include "TypedTextValidator.h"

#include <QLineEdit>

#include <algorithm>

namespace {

qsizetype WideCharacters(const QString& text) {
  return std::count_if(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x80; });
}

}  // namespace

CTypedTextValidator::CTypedTextValidator(QLineEdit* edit, int maxChars)
    : QValidator(edit), m_maxChars(maxChars), m_current(edit->text()) {
  connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { m_current = text; });
}

QValidator::State CTypedTextValidator::validate(QString& input, int& /*pos*/) const {
  const QString& current = m_current;
  // Growing past the limit is refused; shortening a long text is not.
  if (input.size() > m_maxChars && input.size() > current.size()) return Invalid;
  // The number of non-ASCII characters may only stay the same or fall, so typing or pasting one in
  // is refused while deleting one is allowed.
  if (WideCharacters(input) > WideCharacters(current)) return Invalid;
  return Acceptable;
}
