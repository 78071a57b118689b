#include "shell/MsgBox.h"

#include "platform/Messages.h"
#include "platform/qt/MessageBoxQueue.h"
#include "shell/MessageBox.h"
#include "shell/QRB517App.h"

CMsgBox::CMsgBox() : CWindow(nullptr, CHILD_ID) { setObjectName(WINDOW_NAME); }

BOOL CMsgBox::Create(QWidget* parent) {
  if (m_bCreated) return TRUE;
  setParent(parent);
  setGeometry(QRect());
  hide();
  m_bCreated = true;
  return TRUE;
}

int CMsgBox::ShowAutoClose(const std::string& text) {
  m_strText = text;
  SetTimer(TIMER_PRESS_RETURN, AUTO_CLOSE_MS);
  // The box is run here, so Return can be pressed on it; it holds the box
  // queue as any box does, so no notice opens beside it.
  const CMessageBoxQueue::CHold onlyThisBox;
  CMessageBox box(text, MB_OK, CQRB517App::AppTitle(), 0, parentWidget() ? window() : nullptr);
  m_pBox = &box;
  const int answer = box.DoModal();
  m_pBox = nullptr;
  return answer;
}

BOOL CMsgBox::PressReturn() {
  if (!m_pBox || m_pBox->IsEnded()) return FALSE;
  // What Return does in the box: its default button.
  SendMessage(m_pBox, WM_COMMAND, static_cast<WPARAM>(m_pBox->GetDefID()), 0);
  return TRUE;
}

void CMsgBox::OnTimer(UINT id) {
  if (id != TIMER_PRESS_RETURN) return;
  PressReturn();
  KillTimer(TIMER_PRESS_RETURN);
}
