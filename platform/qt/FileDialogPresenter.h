// How open/save file dialogs reach the user. The program uses the Qt
// presenter; tests install their own that answers at once.
#pragma once

#include <optional>
#include <string>
#include <vector>

class QWidget;

struct FileDialogRequest {
  bool open = true;  // false: a save dialog
  std::string title;
  std::string folder;      // initial folder
  std::string fileName;    // initial file name
  std::string filter;      // classic form: "Data File (*.qjas)|*.qjas||"
  std::string defaultExt;  // without the dot
  QWidget* owner = nullptr;
  bool multiple = false;  // open dialogs: several files may be chosen (ChooseMany)
  // Save dialogs: the caller forces defaultExt on the name by the one rule
  // (ForcedExtensionPath: "Live." becomes Live.qjas); the dialog asks about
  // and returns that file.
  bool forceExtension = false;
  // The dialog opens right after an answer (the exit's save, after its
  // question's YES): for its first second it takes no key or click, so a
  // Return or click meant for the question cannot choose the name offered.
  bool readFirst = false;
};

class CFileDialogPresenter {
public:
  virtual ~CFileDialogPresenter() = default;
  // The chosen absolute path, or nothing when the user cancelled.
  virtual std::optional<std::string> Choose(const FileDialogRequest& request) = 0;
  // Several files of one folder: their absolute paths, none when cancelled.
  // A presenter that offers one file at a time answers with one.
  virtual std::vector<std::string> ChooseMany(const FileDialogRequest& request) {
    auto one = Choose(request);
    return one ? std::vector<std::string>{*one} : std::vector<std::string>{};
  }
  // A folder (`request.folder` is where the browser starts): its absolute
  // path, or nothing when the user cancelled. A presenter without a folder
  // browser cancels.
  virtual std::optional<std::string> ChooseFolder(const FileDialogRequest& /*request*/) { return std::nullopt; }
};

// The presenter in use: the Qt one unless another was installed (the caller
// keeps ownership; null restores the Qt presenter).
CFileDialogPresenter& GetFileDialogPresenter();
void SetFileDialogPresenter(CFileDialogPresenter* presenter);

// "Data File (*.qjas)|*.qjas|All (*.*)|*.*||" -> "Data File (*.qjas);;All (*.*)".
std::string ConvertFileFilter(const std::string& classicFilter);
