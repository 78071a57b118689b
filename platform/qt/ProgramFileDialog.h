// Qt's own file dialog (never the desktop's) as the program shows it: what
// Qt would ask or say in boxes of its own is asked in the program's box, in
// its language, over the dialog. A name typed that names no file (no
// folder, in a folder dialog) is said so and the dialog stays open; a save
// onto a file that exists asks whether to replace it while the dialog stays
// open (NO, or Escape, goes back to it with the name; YES takes the file); a
// file deleted from the list (its Delete key, its menu's Delete) is asked
// about first, a write-protected one more plainly, and one that cannot be
// deleted says why. Opened right after an answer, it reads first (ReadFirst).
#pragma once

#include "ReadFirstTime.h"

#include "platform/WinTypes.h"

#include <QFileDialog>

class CProgramFileDialog : public QFileDialog {
public:
  explicit CProgramFileDialog(QWidget* parent);

  void accept() override;
  // As it opens: for its first second (CReadFirstTime) no key or click
  // reaches it, its buttons show disabled, and neither a choice nor its
  // close box ends it.
  void ReadFirst();
  bool IsTakingNoInput() const { return m_readFirst.IsTakingNoInput(); }
  // A save whose caller gives every name this extension when its own
  // differs (ForcedExtensionPath): the replace question asks about that
  // file, and it is the one chosen.
  void SetForcedSuffix(const QString& suffix) { m_forcedSuffix = suffix; }
  // `path` as the save will write it.
  QString TargetOf(const QString& path) const;

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void TakeOverDelete();
  void DeleteChosen();
  void Delete(const QString& path);
  // The first chosen name that names nothing there, or an empty one.
  QString MissingChoice() const;
  // The file a save would replace, or an empty name.
  QString FileToReplace() const;
  // Back to the name field, its text chosen to be corrected.
  void BackToName();
  // The program's box over the dialog, titled as it; the answer.
  int Say(const QString& text, UINT type);

  QString m_forcedSuffix;
  CReadFirstTime m_readFirst{*this};
};
