#include "QtMessageBoxPresenter.h"

#include "ProgramLook.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

CMessageBoxPresenter* g_installedPresenter = nullptr;

QMessageBox::Icon IconOf(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

}  // namespace

int CQtMessageBoxPresenter::Show(const MessageBoxRequest& request) {
  QMessageBox box(request.owner);
  box.setStyleSheet(CProgramLook::MessageBoxStyleSheet());
  box.setText(QString::fromStdString(request.text));
  box.setWindowTitle(QString::fromStdString(request.caption));
  box.setIcon(IconOf(request.type));
  QAbstractButton* yes = nullptr;
  QAbstractButton* no = nullptr;
  QAbstractButton* cancel = nullptr;
  QAbstractButton* ok = nullptr;
  switch (request.type & MB_TYPEMASK) {
    case MB_YESNO:
      yes = box.addButton(QMessageBox::Yes);
      no = box.addButton(QMessageBox::No);
      box.setDefaultButton(static_cast<QPushButton*>(yes));
      break;
    case MB_YESNOCANCEL:
      yes = box.addButton(QMessageBox::Yes);
      no = box.addButton(QMessageBox::No);
      cancel = box.addButton(QMessageBox::Cancel);
      box.setDefaultButton(static_cast<QPushButton*>(yes));
      break;
    case MB_OKCANCEL:
      ok = box.addButton(QMessageBox::Ok);
      cancel = box.addButton(QMessageBox::Cancel);
      box.setDefaultButton(static_cast<QPushButton*>(ok));
      break;
    default: ok = box.addButton(QMessageBox::Ok); break;
  }
  if (request.autoCloseMs > 0) {
    QAbstractButton* timedOut = cancel ? cancel : no ? no : ok;
    QTimer::singleShot(request.autoCloseMs, &box, [timedOut] { timedOut->click(); });
  }
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  if (clicked && clicked == yes) return IDYES;
  if (clicked && clicked == no) return IDNO;
  if (clicked && clicked == ok) return IDOK;
  if (clicked && clicked == cancel) return IDCANCEL;
  // Closed without a button: Cancel where there is one, else the only answer.
  if (cancel) return IDCANCEL;
  if (no && !yes) return IDNO;
  return ok ? IDOK : IDNO;
}

int TimedOutAnswer(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_YESNO: return IDNO;
    case MB_YESNOCANCEL:
    case MB_OKCANCEL: return IDCANCEL;
    default: return IDOK;
  }
}

CMessageBoxPresenter& GetMessageBoxPresenter() {
  static CQtMessageBoxPresenter qtPresenter;
  return g_installedPresenter ? *g_installedPresenter : qtPresenter;
}

void SetMessageBoxPresenter(CMessageBoxPresenter* presenter) { g_installedPresenter = presenter; }

int ShowMessageBox(const std::string& text, const std::string& caption, UINT type, int autoCloseMs, QWidget* owner) {
  return GetMessageBoxPresenter().Show({text, caption, type, autoCloseMs, owner});
}
