/*
 * Builds the communication monitor from its template as a separate, hidden, fixed-size window,
 * with two panes, a Clear button and the shared dark ground. Create must run before ShowMonitor,
 * which empties both panes before it shows them, so text added while the window is hidden is lost
 * at the next show. AppendWritten and AppendRead both pass through Append, which adds the optional
 * stamp and line end before the text reaches its pane.
 */
#include "shell/LockDataDlg.h"

#include "shell/LinkDialogLook.h"
#include "shell/SharedObjects.h"

#include <QPainter>

CLockDataDlg* g_pLockDataDlg = nullptr;

CLockDataDlg::CLockDataDlg(QWidget* owner) : CDialogWindow(owner, IDD_LOCK_DATA) {}

CLockDataDlg::~CLockDataDlg() {
  // The global is reset only when it points at this dialog, so destroying another instance leaves
  // the registered one in place.
  if (g_pLockDataDlg == this) g_pLockDataDlg = nullptr;
}

// A window of its own, as the monitor's template asks: a modeless child
// inside its owner would sit on the owner's form.
BOOL CLockDataDlg::Create() {
  if (!LoadTemplate(IDD_LOCK_DATA)) return FALSE;
  setWindowFlags(Qt::Window);
  setWindowTitle(QString::fromStdString(GetWindowText()));
  setFixedSize(size());
  hide();
  // OnInitDialog is called here by hand, once the template is loaded, so its styling is done
  // before the window is first shown.
  OnInitDialog();
  return TRUE;
}

void CLockDataDlg::DoDataExchange() {
  BindControl(IDC_LOCK_WRITTEN, m_written);
  BindControl(IDC_LOCK_READ, m_read);
  BindControl(IDC_LOCK_CLEAR, m_clear);
}

BOOL CLockDataDlg::OnInitDialog() {
  CDialogWindow::OnInitDialog();
  StyleLinkDialogButton(m_clear);
  m_pSpare1 = GetDlgItem(IDC_LOCK_SPARE_1);
  m_pSpare2 = GetDlgItem(IDC_LOCK_SPARE_2);
  for (CWindow* spare : {m_pSpare1, m_pSpare2}) {
    if (auto* edit = dynamic_cast<CEdit*>(spare)) StyleLinkDialogEdit(*edit);
  }
  return TRUE;
}

void CLockDataDlg::ShowMonitor() {
  OnClear();
  show();
  raise();
}

void CLockDataDlg::AppendWritten(const std::string& text, int stamp, int lineEnd) {
  Append(m_written, text, stamp, lineEnd);
}

void CLockDataDlg::AppendRead(const std::string& text, int stamp, int lineEnd) { Append(m_read, text, stamp, lineEnd); }

void CLockDataDlg::Append(CMonitorPane& pane, const std::string& text, int stamp, int lineEnd) {
  std::string added = text;
  // Only the value 1 adds the stamp or the line end; 0, 2 or any other value leaves that part out.
  // For example, "AA" with stamp 0 and lineEnd 1 becomes "AA\n".
  if (stamp == 1) added += " (" + ElapsedTimeText(QueryPerformanceCounter()) + ")";
  if (lineEnd == 1) added += "\n";
  pane.Append(added);
}

void CLockDataDlg::OnClear() {
  m_written.Clear();
  m_read.Clear();
}

bool CLockDataDlg::OnCommand(int id, UINT code) {
  if (id == IDC_LOCK_CLEAR) {
    OnClear();
    return true;
  }
  return CDialogWindow::OnCommand(id, code);
}

void CLockDataDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintLinkDialogGround(*this, painter);
}
