// File dialogs as Qt's own file dialog (never the desktop's), in the
// program's look and language. Save dialogs never require the file to exist.
#pragma once

#include "FileDialogPresenter.h"

#include <QFileDialog>

class CQtFileDialogPresenter : public CFileDialogPresenter {
public:
  std::optional<std::string> Choose(const FileDialogRequest& request) override;
  std::vector<std::string> ChooseMany(const FileDialogRequest& request) override;
  std::optional<std::string> ChooseFolder(const FileDialogRequest& request) override;

protected:
  // Runs the dialog, set up and styled, until the person ends it; returns
  // QDialog::Accepted when a choice was made. Tests answer the dialog here.
  virtual int Run(QFileDialog& dialog);

private:
  // The dialog in `mode`, set up for the request and run; the paths chosen.
  std::vector<std::string> RunFor(const FileDialogRequest& request, QFileDialog::FileMode mode);
};
