// The soak's modal windows: each dialog the program runs is shown, made
// active and handed to the handler of its type (the limiter window, the
// preset manager, ...), which acts in it and ends it; a dialog of a type
// without a handler gets a few random actions and its close box. Dialogs
// opened from inside a handler come here in turn.
#pragma once

#include "platform/qt/ModalPresenter.h"

#include <functional>
#include <map>
#include <typeindex>
#include <vector>

class CDialogWindow;
class CSoakSession;

class CSoakModals : public CModalPresenter {
public:
  using Handler = std::function<void(CDialogWindow&)>;

  explicit CSoakModals(CSoakSession& session);
  ~CSoakModals() override;
  void Run(CDialogWindow& dialog) override;

  template <typename T>
  void On(std::function<void(T&)> handler) {
    m_handlers[std::type_index(typeid(T))] = [handler](CDialogWindow& dialog) { handler(dynamic_cast<T&>(dialog)); };
  }
  // The handler of a dialog type without its own.
  void OnOther(Handler handler) { m_other = std::move(handler); }

  // The dialogs running now, outermost first.
  const std::vector<CDialogWindow*>& Running() const { return m_running; }

private:
  CSoakSession& m_session;
  std::map<std::type_index, Handler> m_handlers;
  Handler m_other;
  std::vector<CDialogWindow*> m_running;
};
