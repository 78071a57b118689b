// An edit that takes Latin letters and digits only (backspace and the
// editing keys still work).
#pragma once

#include "platform/qt/Edit.h"

class CAlnumEdit : public CEdit {
public:
  explicit CAlnumEdit(QWidget* parent = nullptr, int id = 0);

protected:
  void OnChar(QKeyEvent* event) override;
};
