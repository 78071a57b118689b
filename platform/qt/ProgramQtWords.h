// The words the program says itself in Chinese where Qt would put its own:
// Qt renames a file dialog's accept button "&Open" when a folder is chosen
// in its list, and the button keeps the program's 打开(&O) whether or not
// Qt's own translations are there. Installed after Qt's, so asked first.
#pragma once

#include <QTranslator>

class CProgramQtWords : public QTranslator {
public:
  using QTranslator::QTranslator;

  QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                    int n = -1) const override;
  bool isEmpty() const override { return false; }
};
