/*
 * Shows a message box as a QMessageBox built from the rule table for its type: one English button
 * per rule entry, an icon from the type's icon bits, and the clicked button's answer as the
 * result. An installed presenter is used before the built-in Qt one, and ShowMessageBox sends
 * every box through the queue.
 */
#include "QtMessageBoxPresenter.h"

#include "MessageBoxQueue.h"
#include "MessageBoxRule.h"
#include "ProgramLook.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

CMessageBoxPresenter* g_installedMessageBoxPresenter = nullptr;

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

// The buttons and answers are the table's (MessageBoxRule.h), in English:
// this presenter serves only where the program's own is not installed.
int CQtMessageBoxPresenter::Show(const MessageBoxRequest& request) {
  const MessageBoxRule& rule = MessageBoxRuleOf(request.type);
  QMessageBox box(request.owner);
  box.setStyleSheet(CProgramLook::MessageBoxStyleSheet());
  box.setText(QString::fromStdString(request.text));
  box.setWindowTitle(QString::fromStdString(request.caption));
  box.setIcon(IconOf(request.type));
  std::vector<std::pair<QAbstractButton*, int>> answers;
  QPushButton* closing = nullptr;
  for (const MessageBoxButton& button : rule.buttons) {
    QPushButton* made = box.addButton(QString::fromStdString(button.en), QMessageBox::ActionRole);
    answers.emplace_back(made, button.answer);
    // Only the first button with the rule's return answer becomes the default; a later button with
    // the same answer does not replace it.
    if (button.answer == rule.returnAnswer && !box.defaultButton()) box.setDefaultButton(made);
    // If several buttons share the close answer, the last of them becomes the escape button.
    if (button.answer == rule.closeAnswer) closing = made;
  }
  if (closing) box.setEscapeButton(closing);
  if (request.autoCloseMs > 0) {
    // done(0) ends exec with no button clicked, so a box that timed out falls through to the close
    // answer.
    QTimer::singleShot(request.autoCloseMs, &box, [&box] { box.done(0); });
  }
  box.exec();
  // Escape clicks the closing button; the timer and the close box click none.
  for (const auto& [button, answer] : answers) {
    if (box.clickedButton() == button) return answer;
  }
  return rule.closeAnswer;
}

// A timed-out box answers as though it had been closed, by the same rule that Show uses.
int TimedOutAnswer(UINT type) { return MessageBoxRuleOf(type).closeAnswer; }

CMessageBoxPresenter& GetMessageBoxPresenter() {
  static CQtMessageBoxPresenter qtPresenter;
  return g_installedMessageBoxPresenter ? *g_installedMessageBoxPresenter : qtPresenter;
}

void SetMessageBoxPresenter(CMessageBoxPresenter* presenter) { g_installedMessageBoxPresenter = presenter; }

// Through the one-box-at-a-time queue, as every box of the program.
int ShowMessageBox(const std::string& text, const std::string& caption, UINT type, int autoCloseMs, QWidget* owner) {
  return CMessageBoxQueue::Instance().Show({text, caption, type, autoCloseMs, owner});
}
