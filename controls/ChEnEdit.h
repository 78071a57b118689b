// The name edit for text that may mix Chinese (double-byte in the device's
// code page) and Latin characters. With double-byte input on, every Chinese
// character is kept on an even byte position of the text (a space goes in
// before it where needed); with it off, no Chinese character gets in.
#pragma once

#include "platform/qt/Edit.h"

#include <string>

class CChEnEdit : public CEdit {
public:
  explicit CChEnEdit(QWidget* parent = nullptr, int id = 0);

  void AllowDoubleByte(BOOL allow);
  BOOL IsDoubleByteAllowed() const { return m_doubleByte ? TRUE : FALSE; }

  // The text with a space before each double-byte character that follows an
  // odd number of single-byte ones.
  static std::string EvenDoubleBytePositions(const std::string& utf8);

protected:
  void OnChar(QKeyEvent* event) override;
  void OnKillFocus(QWidget* newFocus) override;

private:
  void TypeCharacter(QChar c);
  bool m_doubleByte = true;
};
