// The edit field of an in-place drop-down list: keys that end the edit go
// to the list (Ctrl with a navigation key as pressed, Tab, Return and
// Escape as released), and losing the focus to anything but the list ends
// the list's edit.
#pragma once

#include <QLineEdit>

class CInPlaceList;

class CInPlaceListEdit : public QLineEdit {
public:
  static constexpr int kControlId = 1001;

  explicit CInPlaceListEdit(CInPlaceList* list);
  int GetDlgCtrlID() const { return kControlId; }

protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  CInPlaceList* m_list;
};
