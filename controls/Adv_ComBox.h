// A combo box whose list never drops down from a click: a left click sends
// the parent WM_COMMAND (ID_ADVCOMBO_CLICK, 0) instead, and the parent opens
// its own menu.
#pragma once

#include "platform/qt/Window.h"

#include <string>

class QComboBox;
class CAdvComboBox;

constexpr int ID_ADVCOMBO_CLICK = 2729;

class CAdv_ComBox : public CWindow {
public:
  explicit CAdv_ComBox(QWidget* parent = nullptr, int id = 0);

  // The list's items and selection (-1: none).
  int AddString(const std::string& text);
  void ResetContent();
  int GetCount() const;
  int SetCurSel(int index);
  int GetCurSel() const;

  // The combo box inside (for tests and layout).
  QComboBox* ComboBox() const;

private:
  friend class CAdvComboBox;
  void OnLButtonDown();

  CAdvComboBox* m_combo;
};
