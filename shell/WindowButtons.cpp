#include "shell/WindowButtons.h"

#include "platform/qt/Window.h"

#include <QEvent>

CWindowButtons::CWindowButtons(CWindow& view, std::initializer_list<CWindow*> buttons) : m_view(view) {
  if (view.window() == &view) return;
  for (CWindow* button : buttons) {
    if (button) Lift(*button);
  }
  view.installEventFilter(this);
}

// They went to the main window, so they go with the view by hand.
CWindowButtons::~CWindowButtons() {
  for (const QPointer<CWindow>& button : m_buttons) delete button.data();
}

void CWindowButtons::Lift(CWindow& button) {
  QWidget* window = m_view.window();
  const QPoint at = button.mapTo(window, QPoint(0, 0));
  const bool shown = !button.isHidden();
  button.setParent(window);
  button.move(at);
  button.SetNotifyTarget(&m_view);
  button.setVisible(shown && !m_view.isHidden());
  button.raise();
  m_buttons.emplace_back(&button);
  m_shown.push_back(shown);
}

// The window's own minimise and restore show and hide them with it.
bool CWindowButtons::eventFilter(QObject* watched, QEvent* event) {
  const bool showing = event->type() == QEvent::Show;
  if (watched == &m_view && !event->spontaneous() && (showing || event->type() == QEvent::Hide)) {
    for (size_t i = 0; i < m_buttons.size(); ++i) {
      if (m_buttons[i]) m_buttons[i]->setVisible(showing && m_shown[i]);
    }
  }
  return QObject::eventFilter(watched, event);
}
