// Built only where the window layer is.
#if __has_include(<QApplication>)
#include "SoakModals.h"

#include "SoakSession.h"

#include "platform/qt/DialogWindow.h"
#include "support/QtTestApp.h"

#include <typeinfo>

CSoakModals::CSoakModals(CSoakSession& session) : m_session(session) { SetModalPresenter(this); }

CSoakModals::~CSoakModals() { SetModalPresenter(nullptr); }

// The dialog is pushed before its handler runs, so dialogs opened inside it see it as outer in
// Running(). It is popped afterwards whether or not anything handled it. Lookup uses the dynamic
// type, so a subclass of a registered type goes to m_other.
void CSoakModals::Run(CDialogWindow& dialog) {
  m_running.push_back(&dialog);
  m_session.Journal().Count("dialogs");
  m_session.Journal().Note("[dialog " + std::to_string(dialog.GetDlgCtrlID()) + " opens]");
  if (!ShowActive(&dialog)) m_session.Journal().Note("(not active)");
  const auto handler = m_handlers.find(std::type_index(typeid(dialog)));
  if (handler != m_handlers.end()) {
    handler->second(dialog);
  } else if (m_other) {
    m_other(dialog);
  }
  m_running.pop_back();
  m_session.Journal().Note("[dialog " + std::to_string(dialog.GetDlgCtrlID()) + " ends]");
}

#endif
