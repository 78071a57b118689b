#include "shell/ShellServices.h"

#include "platform/qt/MessageBoxPresenter.h"
#include "shell/DeferredNotices.h"
#include "shell/QRB517App.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

int CShellServices::MessageBox(const std::string& text, UINT type, int displayCode) {
  QCoreApplication* application = QCoreApplication::instance();
  if (application && QThread::currentThread() != application->thread()) {
    // Worker threads never show a window: the UI thread shows it later.
    QMetaObject::invokeMethod(
        application, [text, type, displayCode] { AppMessageBox(text, type, displayCode); }, Qt::QueuedConnection);
    return IDOK;
  }
  return m_app.DoMessageBox(text, type, displayCode);
}

void CShellServices::NoteOutOfRange(const OutOfRangeValue& value) {
  QCoreApplication* application = QCoreApplication::instance();
  if (application && QThread::currentThread() != application->thread()) {
    QMetaObject::invokeMethod(
        application, [value] { CDeferredNotices::Instance().Add(value); }, Qt::QueuedConnection);
    return;
  }
  CDeferredNotices::Instance().Add(value);
}
