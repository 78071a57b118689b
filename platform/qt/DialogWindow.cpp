/*
 * Runs dialogs built from resource-script templates. LoadTemplate takes the dialog's entry,
 * BindControl and DeferControl mark the controls that code supplies, and CreateUnboundControls
 * builds the rest through a registry of makers keyed by class name. DoModal loads the template if
 * needed, makes the window top-level and runs InitDialog, which calls OnInitDialog and focuses the
 * first usable tab stop, then hands the dialog to the modal presenter. EndDialog stores the result
 * and exits the loop that RunModalLoop spins, and IsDialogMessage turns Tab, Enter and Escape into
 * focus moves and commands.
 */
#include "DialogWindow.h"

#include "DialogUnits.h"
#include "InputMessage.h"
#include "MessageBoxPresenter.h"
#include "ModalPresenter.h"
#include "PersonWaitCheck.h"
#include "ResourceScript.h"
#include "WindowStyles.h"

#include "platform/Messages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>

namespace {

// A function-local static is built on first use, so registration from other static initialisers
// finds it ready.
std::map<std::string, CDialogWindow::ControlMaker>& Makers() {
  static std::map<std::string, CDialogWindow::ControlMaker> makers;
  return makers;
}

// Stays empty until SetLanguageSource is called, and LanguageIsChinese answers false meanwhile.
std::function<bool()>& LanguageSource() {
  static std::function<bool()> source;
  return source;
}

// The dialogs inside DoModal now, outermost first.
std::vector<CDialogWindow*>& Running() {
  static std::vector<CDialogWindow*> running;
  return running;
}

void ForgetRunning(CDialogWindow* dialog) {
  auto& running = Running();
  running.erase(std::remove(running.begin(), running.end(), dialog), running.end());
}

// Visibility is judged relative to the parent, so controls of a dialog that is still hidden can be
// chosen.
bool CanTakeFocus(const CWindow* w) {
  return w->isVisibleTo(w->parentWidget()) && w->isEnabled() && (w->GetStyle() & WS_TABSTOP);
}

}  // namespace

CDialogWindow::CDialogWindow(QWidget* parent, int id) : CWindow(parent, id) {}

CDialogWindow::CDialogWindow(int templateId, QWidget* parent) : CWindow(parent, templateId), m_templateId(templateId) {}

CDialogWindow::~CDialogWindow() {
  // A dialog destroyed inside its own modal run ends that run.
  if (m_loop) m_loop->exit();
  // Keeps RunningModals from ever listing a dialog that no longer exists.
  ForgetRunning(this);
}

std::vector<CDialogWindow*> CDialogWindow::RunningModals() { return Running(); }

void CDialogWindow::SetLanguageSource(std::function<bool()> isChinese) { LanguageSource() = std::move(isChinese); }

bool CDialogWindow::LanguageIsChinese() { return LanguageSource() ? LanguageSource()() : false; }

bool CDialogWindow::LoadTemplate(int dialogId) { return LoadTemplate(dialogId, LanguageIsChinese()); }

// Keeps a pointer into the script's template rather than a copy. m_created runs parallel to the
// template's controls, indexed by their position.
bool CDialogWindow::LoadTemplate(int dialogId, bool chinese) {
  const DialogTemplate* t = CResourceScript::Instance().FindDialog(dialogId);
  if (!t) return false;
  m_template = t;
  m_templateId = dialogId;
  m_chinese = chinese;
  m_boundIds.clear();
  m_created.assign(t->controls.size(), false);
  SetDlgCtrlID(dialogId);
  resize(t->size);
  // The template's font is the dialog's, and so its controls' unless they choose their own.
  if (!t->fontFace.empty()) setFont(CDialogUnits::DialogFont(t->fontFace, t->fontPoints));
  SetWindowText(ScriptText(chinese, t->captionZh, t->caption));
  return true;
}

bool CDialogWindow::BindControl(int controlId, CWindow& control) {
  if (!m_template) return false;
  const ControlTemplate* entry = m_template->FindControl(controlId);
  if (!entry) return false;
  control.setParent(this);
  control.ApplyTemplate(*entry, m_chinese);
  // The entry points into the template's controls vector, so the pointer difference is its index
  // in m_created.
  m_created[static_cast<size_t>(entry - m_template->controls.data())] = true;
  m_boundIds.push_back(controlId);
  return true;
}

bool CDialogWindow::DeferControl(int controlId) {
  if (!m_template) return false;
  const ControlTemplate* entry = m_template->FindControl(controlId);
  if (!entry) return false;
  // Marks the control as supplied without a window, so CreateUnboundControls skips it and code can
  // create it later.
  m_created[static_cast<size_t>(entry - m_template->controls.data())] = true;
  return true;
}

std::vector<CWindow*> CDialogWindow::CreateUnboundControls(std::string* error) {
  std::vector<CWindow*> created;
  if (!m_template) return created;
  const auto& controls = m_template->controls;
  // Refuse the whole set before creating any of it.
  for (size_t i = 0; i < controls.size(); ++i) {
    // Every unknown class is looked for before any control is made, so a refusal leaves no partial
    // set of children.
    if (m_created[i] || Makers().count(controls[i].className)) continue;
    const std::string why = m_template->source + ": dialog " + std::to_string(m_template->id) + " (" +
                            m_template->name + "): control " + std::to_string(controls[i].id) +
                            " has the unknown class \"" + controls[i].className + "\"";
    if (error) *error = why;
    qWarning("%s", why.c_str());
    return created;
  }
  for (size_t i = 0; i < controls.size(); ++i) {
    if (m_created[i]) continue;
    // The class was found in the check above, so operator[] adds no empty maker here.
    CWindow* w = Makers()[controls[i].className](this);
    w->setParent(this);
    w->ApplyTemplate(controls[i], m_chinese);
    m_created[i] = true;
    created.push_back(w);
  }
  // Restacks after creation so that bound and created controls follow template order together.
  ApplyTemplateOrder();
  return created;
}

void CDialogWindow::ApplyTemplateOrder() {
  if (!m_template) return;
  // The first control of a template lies on top, as dialogs stack them:
  // raising from the last to the first leaves the first uppermost.
  // Each control's place is looked up once, not at every comparison.
  std::vector<std::pair<std::ptrdiff_t, CWindow*>> order;
  for (const QObject* o : children()) {
    auto* w = dynamic_cast<CWindow*>(const_cast<QObject*>(o));
    const ControlTemplate* entry = w ? m_template->FindControl(w->GetDlgCtrlID()) : nullptr;
    if (entry) order.emplace_back(entry - m_template->controls.data(), w);
  }
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // Raising in reverse leaves index 0 raised last.
  for (auto it = order.rbegin(); it != order.rend(); ++it) it->second->raise();
}

void CDialogWindow::RegisterControlClass(const std::string& className, ControlMaker maker) {
  Makers()[className] = std::move(maker);
}

bool CDialogWindow::IsControlClassRegistered(const std::string& className) { return Makers().count(className) != 0; }

// ---- Running ---------------------------------------------------------------

BOOL CDialogWindow::OnInitDialog() {
  // Data exchange binds controls first, so the creation pass that follows skips them.
  DoDataExchange();
  CreateUnboundControls();
  return TRUE;
}

void CDialogWindow::InitDialog() {
  // Resets the result so that a reused dialog starts over, cancelled unless something ends it
  // otherwise.
  m_ended = false;
  m_result = IDCANCEL;
  // Focus is set only when OnInitDialog asks for it and did not already end the dialog.
  if (OnInitDialog() && !m_ended) {
    const auto stops = TabStops();
    auto first = std::find_if(stops.begin(), stops.end(), [](CWindow* w) { return CanTakeFocus(w); });
    if (first != stops.end()) GotoDlgCtrl(*first);
  }
}

std::string CDialogWindow::ModalName() const {
  return "modal window " + std::to_string(m_templateId) + " \"" + GetWindowText() + "\"";
}

void CDialogWindow::MakeTopLevel() {
  if (!isWindow()) setWindowFlags(Qt::Dialog);
  setWindowTitle(QString::fromStdString(GetWindowText()));
  setFixedSize(size());
}

// A modal window asked under a lock the link needs would stop the link
// until it is closed: it ends at once, cancelled (the fault reported).
int CDialogWindow::DoModal() {
  // A refused modal returns IDCANCEL without ever showing or initialising the window.
  if (ModalWindowsRefused() || !CPersonWaitCheck::MayWait(ModalName())) {
    m_ended = true;
    m_result = IDCANCEL;
    return m_result;
  }
  // The window takes its template's size and caption before it becomes a
  // fixed-size top-level window.
  if (m_templateId && !m_template) LoadTemplate(m_templateId);
  MakeTopLevel();
  m_modal = true;
  InitDialog();
  // Pushed after InitDialog, so a dialog is not listed as running while it initialises.
  Running().push_back(this);
  if (!m_ended) GetModalPresenter().Run(*this);
  ForgetRunning(this);
  // A presenter that gave up without an answer closes the dialog as its
  // close box would.
  if (!m_ended) OnClose();
  if (!m_ended) EndDialog(IDCANCEL);
  m_modal = false;
  return m_result;
}

// Creates a modeless dialog kept hidden and never listed in Running.
BOOL CDialogWindow::Create(int templateId, QWidget* parent) {
  if (!LoadTemplate(templateId)) return FALSE;
  setParent(parent);
  hide();
  InitDialog();
  return TRUE;
}

void CDialogWindow::EndDialog(int result) {
  // The result is stored before the loop exits, so DoModal returns the value set here.
  m_result = result;
  m_ended = true;
  hide();
  if (m_loop) m_loop->exit();
}

void CDialogWindow::RunModalLoop() {
  if (m_ended) return;
  QEventLoop loop;
  // m_loop points at this stack loop only while exec runs, which lets EndDialog and the destructor
  // exit it.
  m_loop = &loop;
  loop.exec(QEventLoop::DialogExec);
  m_loop = nullptr;
}

// A close with OnClose ending the dialog lets the window close; otherwise the close is ignored.
void CDialogWindow::closeEvent(QCloseEvent* event) {
  if (!m_ended) OnClose();
  // A dialog whose Cancel does not end it keeps its window.
  if (m_ended) {
    event->accept();
  } else {
    event->ignore();
  }
}

bool CDialogWindow::OnCommand(int id, UINT /*code*/) {
  if (id == IDOK) {
    OnOK();
    return true;
  }
  if (id == IDCANCEL) {
    OnCancel();
    return true;
  }
  // Any other id is left for the caller to handle.
  return false;
}

// ---- The dialog manager ----------------------------------------------------

BOOL CDialogWindow::PreTranslateMessage(MSG* pMsg) { return IsDialogMessage(pMsg); }

// Walks up from w to the ancestor whose parent is this dialog. It returns null when w lies outside
// the dialog or that child is not a CWindow.
CWindow* CDialogWindow::ChildHolding(QWidget* w) const {
  for (; w && w != this; w = w->parentWidget()) {
    if (w->parentWidget() == this) return dynamic_cast<CWindow*>(w);
  }
  return nullptr;
}

BOOL CDialogWindow::IsDialogMessage(MSG* pMsg) {
  if (pMsg->message != WM_KEYDOWN) return FALSE;
  // The window the key is for answers which keys it keeps for itself.
  CWindow* keyWindow = nullptr;
  // Takes the nearest CWindow at or above the key's target, stopping at the dialog itself.
  for (QWidget* w = pMsg->hwnd; w && w != this && !keyWindow; w = w->parentWidget()) {
    keyWindow = dynamic_cast<CWindow*>(w);
  }
  const UINT code = keyWindow ? keyWindow->OnGetDlgCode() : 0;
  if (code & DLGC_WANTALLKEYS) return FALSE;
  switch (pMsg->wParam) {
    case VK_TAB:
      // Ctrl+Tab passes through to the control, and Backtab counts as a backward move even without
      // Shift.
      if ((code & DLGC_WANTTAB) || (pMsg->modifiers & Qt::ControlModifier)) return FALSE;
      MoveFocus(!(pMsg->modifiers & Qt::ShiftModifier) && pMsg->qtKey != Qt::Key_Backtab);
      return TRUE;
    case VK_RETURN: {
      // Enter on a push button clicks that button; anywhere else it clicks the default id in
      // m_defId.
      const bool onPushButton = keyWindow && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON));
      const int id = onPushButton ? keyWindow->GetDlgCtrlID() : m_defId;
      Send(WM_COMMAND, MAKELONG(static_cast<WORD>(id), static_cast<WORD>(BN_CLICKED)), 0);
      return TRUE;
    }
    case VK_ESCAPE:
      Send(WM_COMMAND, MAKELONG(static_cast<WORD>(IDCANCEL), static_cast<WORD>(BN_CLICKED)), 0);
      return TRUE;
    default: return FALSE;
  }
}

std::vector<CWindow*> CDialogWindow::TabStops() const {
  std::vector<std::pair<std::ptrdiff_t, CWindow*>> ranked;
  for (QObject* o : children()) {
    auto* w = dynamic_cast<CWindow*>(o);
    if (!w || !(w->GetStyle() & WS_TABSTOP)) continue;
    // Template order first, then windows the template does not list.
    const ControlTemplate* entry = m_template ? m_template->FindControl(w->GetDlgCtrlID()) : nullptr;
    // Windows the template does not list rank PTRDIFF_MAX, and the stable sort keeps them in child
    // order after the listed ones.
    const std::ptrdiff_t rank = entry ? entry - m_template->controls.data() : PTRDIFF_MAX;
    ranked.emplace_back(rank, w);
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<CWindow*> stops;
  for (const auto& entry : ranked) stops.push_back(entry.second);
  return stops;
}

void CDialogWindow::GotoDlgCtrl(QWidget* control) {
  if (control) control->setFocus(Qt::TabFocusReason);
}

void CDialogWindow::NextDlgCtrl() { MoveFocus(true); }

void CDialogWindow::PrevDlgCtrl() { MoveFocus(false); }

void CDialogWindow::MoveFocus(bool forward) {
  const auto stops = TabStops();
  if (stops.empty()) return;
  const int n = static_cast<int>(stops.size());
  CWindow* current = ChildHolding(QApplication::focusWidget());
  auto at = std::find(stops.begin(), stops.end(), current);
  // With nothing focused, forward starts at -1 so the first try is index 0, and backward starts at
  // n so the first try is n - 1.
  int start = at == stops.end() ? (forward ? -1 : n) : static_cast<int>(at - stops.begin());
  for (int step = 1; step <= n; ++step) {
    // The double modulo wraps both ways. With n = 3, forward from 2 gives 0 and backward from 0
    // gives ((-1 % 3) + 3) % 3 = 2. Step n comes back to the current stop, so each stop is tried
    // once.
    const int i = ((start + (forward ? step : -step)) % n + n) % n;
    if (CanTakeFocus(stops[static_cast<size_t>(i)])) {
      GotoDlgCtrl(stops[static_cast<size_t>(i)]);
      return;
    }
  }
}
