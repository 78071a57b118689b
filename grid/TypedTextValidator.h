// What an in-place editor lets the user type: at most `maxChars`
// characters, each of one byte (double-byte characters are refused whole,
// as the device's name fields count bytes). A longer text or double-byte
// characters the editor already shows may stay and be shortened.
#pragma once

#include <QValidator>

class QLineEdit;

class CTypedTextValidator : public QValidator {
public:
  CTypedTextValidator(QLineEdit* edit, int maxChars);
  State validate(QString& input, int& pos) const override;

private:
  int m_maxChars;
  // The text as it stood before the change being validated (the edit
  // already holds the changed text while it asks).
  QString m_current;
};
