#include "shell/MessageBoxDialogPresenter.h"

#include "shell/MessageBox.h"

int CMessageBoxDialogPresenter::Show(const MessageBoxRequest& request) {
  // The request's caption is final; its self-closing time passes as the
  // display code, which keeps that caption (or names the same one again).
  CMessageBox box(request.text, request.type, request.caption, request.autoCloseMs, request.owner);
  return box.DoModal();
}
