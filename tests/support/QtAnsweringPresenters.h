// Presenters that tests install so modal dialogs and popup menus never wait
// on a person: each answers at once, as the test says, and records what it
// was asked. Installed for the life of the object.
#pragma once

#include "platform/qt/DialogWindow.h"
#include "platform/qt/FileDialogPresenter.h"
#include "platform/qt/ModalPresenter.h"
#include "platform/qt/PopupMenuPresenter.h"

#include <QObject>
#include <QPoint>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Runs each dialog by calling `answer` with it (the test may send it real
// input or end it); records the template ids of the dialogs run.
class CAnsweringModalPresenter : public CModalPresenter {
public:
  explicit CAnsweringModalPresenter(std::function<void(CDialogWindow&)> answer = {});
  ~CAnsweringModalPresenter() override;
  void Run(CDialogWindow& dialog) override;

  std::function<void(CDialogWindow&)> answer;
  std::vector<int> dialogsRun;
};

// Chooses the command id in `answer` (0: closes without a choice), or what
// `choose` picks for the menu when it is set, and records each request with
// the menu's items as they were shown.
class CAnsweringMenuPresenter : public CPopupMenuPresenter {
public:
  struct Shown {
    QPoint screenPos;
    UINT flags;
    std::vector<std::string> texts;  // "text" of each item of the top menu; "-" for separators
    std::vector<UINT> states;        // GetMenuState by position
  };
  explicit CAnsweringMenuPresenter(int answer = 0);
  ~CAnsweringMenuPresenter() override;
  int Track(const PopupMenuRequest& request) override;

  // The answers of the first menus, one a menu; `answer` for the rest.
  std::deque<int> first;
  int answer;
  // Runs with each menu as it would show, before the answer (null: nothing).
  std::function<void(QMenu&)> onShow;
  std::vector<Shown> shown;
};

// Answers file dialogs with `files` (the first for a one-file dialog; none:
// cancelled) and folder dialogs with `folder`; records each request.
class CAnsweringFilePresenter : public CFileDialogPresenter {
public:
  explicit CAnsweringFilePresenter(std::vector<std::string> answer = {});
  ~CAnsweringFilePresenter() override;
  std::optional<std::string> Choose(const FileDialogRequest& request) override;
  std::vector<std::string> ChooseMany(const FileDialogRequest& request) override;
  std::optional<std::string> ChooseFolder(const FileDialogRequest& request) override;

  std::vector<std::string> files;
  std::optional<std::string> folder;
  std::vector<FileDialogRequest> requests;
};

// A file dialog whose answer `choose` gives while the dialog is "open":
// what a test does meanwhile happens while the person is choosing.
class CCallbackFilePresenter : public CFileDialogPresenter {
public:
  explicit CCallbackFilePresenter(std::function<std::string()> choose) : m_choose(std::move(choose)) {
    SetFileDialogPresenter(this);
  }
  ~CCallbackFilePresenter() override { SetFileDialogPresenter(nullptr); }
  std::optional<std::string> Choose(const FileDialogRequest& /*request*/) override { return m_choose(); }

private:
  std::function<std::string()> m_choose;
};

// Closes every box Qt opens by itself (a QMessageBox, which no presenter
// answers) as soon as it shows, and records its text: a test that meets
// one fails on it instead of waiting for ever.
class CQtBoxCatcher : public QObject {
public:
  CQtBoxCatcher();
  ~CQtBoxCatcher() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  std::vector<std::string> texts;
};
