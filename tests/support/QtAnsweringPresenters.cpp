// Built only where the window layer is.
#if __has_include(<QApplication>)
#include "QtAnsweringPresenters.h"

#include "platform/qt/MenuBuilder.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMetaObject>

// Registers itself on construction; the destructor sets the presenter to null rather than
// restoring any earlier one.
CAnsweringModalPresenter::CAnsweringModalPresenter(std::function<void(CDialogWindow&)> a) : answer(std::move(a)) {
  SetModalPresenter(this);
}

CAnsweringModalPresenter::~CAnsweringModalPresenter() { SetModalPresenter(nullptr); }

void CAnsweringModalPresenter::Run(CDialogWindow& dialog) {
  // The id from GetDlgCtrlID is logged before the answer runs, so it is kept even when no answer
  // is set.
  dialogsRun.push_back(dialog.GetDlgCtrlID());
  if (answer) answer(dialog);
}

CAnsweringMenuPresenter::CAnsweringMenuPresenter(int a) : answer(a) { SetPopupMenuPresenter(this); }

CAnsweringMenuPresenter::~CAnsweringMenuPresenter() { SetPopupMenuPresenter(nullptr); }

int CAnsweringMenuPresenter::Track(const PopupMenuRequest& request) {
  // Records position and flags, then for each top-level item its text (or "-" for a separator) and
  // its state by position; submenus are not walked.
  Shown s{request.screenPos, request.flags, {}, {}};
  const int count = GetMenuItemCount(*request.menu);
  for (int i = 0; i < count; ++i) {
    const QAction* action = request.menu->actions()[i];
    s.texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    s.states.push_back(GetMenuState(*request.menu, static_cast<UINT>(i), MF_BYPOSITION));
  }
  shown.push_back(std::move(s));
  if (onShow) onShow(*request.menu);
  // Queued answers in first serve one menu each, oldest first; once the queue is empty, answer is
  // returned for every later menu.
  if (first.empty()) return answer;
  const int id = first.front();
  first.pop_front();
  return id;
}

CAnsweringFilePresenter::CAnsweringFilePresenter(std::vector<std::string> answer) : files(std::move(answer)) {
  SetFileDialogPresenter(this);
}

CAnsweringFilePresenter::~CAnsweringFilePresenter() { SetFileDialogPresenter(nullptr); }

std::optional<std::string> CAnsweringFilePresenter::Choose(const FileDialogRequest& request) {
  requests.push_back(request);
  if (files.empty()) return std::nullopt;
  // The first file is returned without being removed, so repeated dialogs get the same path;
  // ChooseMany returns the whole list.
  return files.front();
}

std::vector<std::string> CAnsweringFilePresenter::ChooseMany(const FileDialogRequest& request) {
  requests.push_back(request);
  return files;
}

std::optional<std::string> CAnsweringFilePresenter::ChooseFolder(const FileDialogRequest& request) {
  requests.push_back(request);
  // folder is nullopt unless the test sets it, which reads as a cancelled folder dialog.
  return folder;
}

CQtBoxCatcher::CQtBoxCatcher() { QApplication::instance()->installEventFilter(this); }

CQtBoxCatcher::~CQtBoxCatcher() { QApplication::instance()->removeEventFilter(this); }

// Sees every event of the application; only Show events of QMessageBox objects are acted on, and
// returning false lets all events go on as usual.
bool CQtBoxCatcher::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show) {
    if (auto* box = qobject_cast<QMessageBox*>(watched)) {
      // done(QMessageBox::Cancel) ends the box's exec with Cancel as its result.
      texts.push_back(box->text().toStdString());
      // Once its own loop runs.
      QMetaObject::invokeMethod(
          box, [box] { box->done(QMessageBox::Cancel); }, Qt::QueuedConnection);
    }
  }
  return false;
}
#endif
