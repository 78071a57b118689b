// File dialogs as Qt dialogs. Save dialogs never require the file to exist.
#pragma once

#include "FileDialogPresenter.h"

class CQtFileDialogPresenter : public CFileDialogPresenter {
public:
  std::optional<std::string> Choose(const FileDialogRequest& request) override;
  std::vector<std::string> ChooseMany(const FileDialogRequest& request) override;
  std::optional<std::string> ChooseFolder(const FileDialogRequest& request) override;
};
