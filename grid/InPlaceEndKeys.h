#pragma once
// The keys that end an in-place list or its edit field when released.
#include <Qt>

inline bool EndsOnRelease(int key) {
  return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter ||
         key == Qt::Key_Escape;
}
