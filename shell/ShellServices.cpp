#include "shell/ShellServices.h"

#include "platform/qt/MessageBoxPresenter.h"
#include "shell/DeferredNotices.h"
#include "shell/QRB517App.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <functional>
#include <utility>

// The model's names of the box types are the window layer's values.
static_assert(MSGBOX_TYPE_OK == MB_OK && MSGBOX_TYPE_YESNO == MB_YESNO && MSGBOX_READ_FIRST == MB_READ_FIRST);

namespace {

// Worker threads never show a window: `show` runs on the window thread
// later, and true says it was posted.
bool PostedToTheWindowThread(std::function<void()> show) {
  QCoreApplication* application = QCoreApplication::instance();
  if (!application || QThread::currentThread() == application->thread()) return false;
  QMetaObject::invokeMethod(application, std::move(show), Qt::QueuedConnection);
  return true;
}

}  // namespace

int CShellServices::MessageBox(const std::string& text, UINT type, int displayCode) {
  if (PostedToTheWindowThread([text, type, displayCode] { AppMessageBox(text, type, displayCode); })) return IDOK;
  return m_app.DoMessageBox(text, type, displayCode);
}

void CShellServices::NoteOutOfRange(const OutOfRangeValue& value) {
  if (PostedToTheWindowThread([value] { CDeferredNotices::Instance().Add(value); })) return;
  CDeferredNotices::Instance().Add(value);
}
