#include "shell/TransferCover.h"

#include "link/SendGate.h"
#include "shell/MessageBox.h"

#include <QApplication>
#include <QEvent>
#include <QMetaObject>
#include <QWidget>

#include <algorithm>

QWidget* g_pProgramDlg = nullptr;
QWidget* g_pAdvDlg = nullptr;

namespace {

// How many CUsableWindows live.
int g_nUsableWindowScopes = 0;

bool IsMenu(const QWidget& window) { return window.windowType() == Qt::Popup; }

bool IsTip(const QWidget& window) { return window.windowType() == Qt::ToolTip; }

// A window that says so, or one such a window opened.
bool IsMarkedUsable(const QWidget& window) {
  if (window.property(kUsableDuringTransfers).toBool()) return true;
  const QWidget* opener = window.parentWidget() ? window.parentWidget()->window() : nullptr;
  return opener && opener->property(kUsableDuringTransfers).toBool();
}

bool IsNotice(const QWidget& window) {
  const auto* box = dynamic_cast<const CMessageBox*>(&window);
  return box && box->IsNotice();
}

}  // namespace

CTransferCover::CUsableWindows::CUsableWindows() { ++g_nUsableWindowScopes; }
CTransferCover::CUsableWindows::~CUsableWindows() { --g_nUsableWindowScopes; }

CTransferCover::CTransferCover(QWidget& view, CSendGate& gate, QWidget* display)
    : m_view(view), m_gate(gate), m_display(display), m_relay(gate, [this](LinkPhase, LinkPhase) { FollowPhase(); }) {
  qApp->installEventFilter(this);
  FollowPhase();
}

CTransferCover::~CTransferCover() { qApp->removeEventFilter(this); }

bool CTransferCover::StaysUsable(const QWidget& window) const {
  if (IsMenu(window)) return IsMarkedUsable(window);
  if (&window == m_view.window()) return true;
  return IsMarkedUsable(window) || IsNotice(window);
}

// Taking a window's input takes the focus from its field, whose edit may
// open a box and so run the event loop: a change heard meanwhile is
// followed once this one is done, never halfway through it (a lift in the
// middle of covering would leave the windows covered after it).
void CTransferCover::FollowPhase() {
  if (m_bFollowing) {
    m_bFollowAgain = true;
    return;
  }
  m_bFollowing = true;
  do {
    m_bFollowAgain = false;
    const bool busy = m_gate.Session().IsBusy();
    if (busy && !m_bCovering) CoverOpenWindows();
    if (!busy && m_bCovering) Lift();
  } while (m_bFollowAgain);
  m_bFollowing = false;
}

// The view and the device dialogs first, whether they show yet or not;
// then every other window open now (the System window, a box or question,
// a file dialog): what it would do could act on what the link is about to
// replace.
void CTransferCover::CoverOpenWindows() {
  m_bCovering = true;
  for (QWidget* window : {&m_view, g_pProgramDlg, g_pAdvDlg}) {
    if (window && window->isEnabled()) Cover(*window);
  }
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (Covers(*window)) Cover(*window);
  }
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible() && StaysUsable(*window)) KeepUsable(*window);
  }
  CloseOpenMenus();
}

void CTransferCover::Lift() {
  m_bCovering = false;
  for (const QPointer<QWidget>& window : m_covered) {
    if (window) window->setEnabled(true);
  }
  m_covered.clear();
}

bool CTransferCover::Covers(const QWidget& window) const {
  if (&window == m_display.data() || IsMenu(window) || IsTip(window)) return false;
  return window.isVisible() && window.isEnabled() && !StaysUsable(window);
}

void CTransferCover::Cover(QWidget& window) {
  window.setEnabled(false);
  m_covered.emplace_back(&window);
}

// A window whose input the program took itself keeps it taken.
void CTransferCover::KeepUsable(QWidget& window) {
  if (!window.isEnabled() && !window.testAttribute(Qt::WA_ForceDisabled)) window.setEnabled(true);
}

void CTransferCover::CloseOpenMenus() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (IsMenu(*window) && window->isVisible() && !StaysUsable(*window)) window->close();
  }
}

// A menu shown now closes once its own loop runs (a close before that
// would leave the loop waiting); meanwhile it takes no input.
void CTransferCover::OnWindowShown(QWidget& window) {
  if (g_nUsableWindowScopes > 0 && !IsMenu(window)) window.setProperty(kUsableDuringTransfers, true);
  if (!m_bCovering || IsTip(window) || &window == m_display.data()) return;
  if (StaysUsable(window)) return KeepUsable(window);
  if (IsMenu(window)) {
    Cover(window);
    QMetaObject::invokeMethod(&window, &QWidget::close, Qt::QueuedConnection);
  } else if (Covers(window)) {
    Cover(window);
  }
}

bool CTransferCover::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && watched->isWidgetType()) {
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->isWindow()) OnWindowShown(*widget);
  }
  return QObject::eventFilter(watched, event);
}
