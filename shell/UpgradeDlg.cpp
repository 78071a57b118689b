#include "shell/UpgradeDlg.h"

#include <QMenu>
#include <QPainter>

#include "link/ConnectGlobals.h"
#include "link/FirmwareUpdate.h"
#include "link/IoThreadFlags.h"
#include "link/LinkGlobals.h"
#include "link/LinkView.h"
#include "model/IShellServices.h"
#include "model/ShellGlobals.h"
#include "platform/Messages.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "platform/qt/InputMessage.h"
#include "platform/qt/PopupMenuPresenter.h"
#include "platform/qt/WindowHandle.h"
#include "shell/GradientProgressSink.h"
#include "shell/LinkDialogLook.h"
#include "shell/UpdateStatusText.h"
#include "shell/TransferCover.h"

namespace {

constexpr int kPopupGap = 2;  // the popup opens this far below the Update button

// The open dialog's bar as the link sees it; it outlives every dialog.
CGradientProgressSink& UpdateBarSink() {
  static CGradientProgressSink sink;
  return sink;
}

}  // namespace

// The read after an update covers the view, never this dialog.
CUpgradeDlg::CUpgradeDlg(CDoorPass pass, CLinkView& view, QWidget* parent)
    : CDialogWindow(IDD_UPGRADE, parent), CUpgradeFlow(std::move(pass), view), m_handle(GetHandle()) {
  setProperty(kUsableDuringTransfers, true);
}

CUpgradeDlg::~CUpgradeDlg() {
  // The reconnect thread may still touch the link; it ends before the controls go.
  End();
  IStatusTextSink* tip = &CUpdateStatusText::Instance();
  g_pCurHexUpTip.compare_exchange_strong(tip, nullptr);
  IProgressSink* bar = &UpdateBarSink();
  g_pUpdateProgress.compare_exchange_strong(bar, nullptr);
  CUpdateStatusText::Instance().Bind(nullptr);
  UpdateBarSink().Bind(nullptr);
}

void CUpgradeDlg::DoDataExchange() {
  BindControl(IDC_UPDATE_FILE_GROUP, m_fileGroup);
  BindControl(IDC_UPDATE_FILE, m_fileEdit);
  BindControl(IDC_UPDATE_BROWSE, m_browse);
  BindControl(IDC_UPDATE_STATUS, m_status);
  BindControl(IDC_UPDATE_PROGRESS, m_progress);
  BindControl(IDC_UPDATE_START, m_update);
  BindControl(IDC_UPDATE_QUIT, m_quit);
  BindControl(IDC_UPDATE_PORT_GROUP, m_portGroup);
  BindControl(IDC_UPDATE_FILE_LABEL, m_fileLabel);
  BindControl(IDC_UPDATE_PORT_LABEL, m_portLabel);
  BindControl(IDC_UPDATE_USB, m_usbRadio);
  BindControl(IDC_UPDATE_WIFI, m_wifiRadio);
  BindControl(IDC_UPDATE_COM, m_comRadio);
  BindControl(IDC_UPDATE_COM_LIST, m_comList);
}

BOOL CUpgradeDlg::OnInitDialog() {
  setFont(LinkDialogFont(9));
  CDialogWindow::OnInitDialog();
  StyleControls();
  // The interface group is never shown; its port list is filled all the same.
  FillLinkDialogPortList(m_comList, m_handle.get(), IDC_UPDATE_COM_LIST, m_strComPort);
  Begin(m_handle);

  m_fileEdit.SetWindowText(g_strUpdateFile);
  UpdateBarSink().Bind(m_progress.GetState());
  g_pUpdateProgress = &UpdateBarSink();
  m_progress.ShowPercent(TRUE);
  CUpdateStatusText::Instance().Bind(m_handle);
  g_pCurHexUpTip = &CUpdateStatusText::Instance();
  m_status.SetTextColor(LINK_DLG_STATUS_RED);
  m_status.SetText(std::string());

  // Only the file row, the status, the bar and the buttons stay in view.
  setFixedSize(UPGRADE_DIALOG_WIDTH, UPGRADE_DIALOG_HEIGHT);
  return TRUE;
}

void CUpgradeDlg::StyleControls() {
  StyleLinkDialogGroup(m_fileGroup);
  StyleLinkDialogGroup(m_portGroup);
  StyleLinkDialogEdit(m_fileEdit);
  for (CBitButton* button : {&m_browse, &m_update, &m_quit}) StyleLinkDialogButton(*button);
  for (CTransparentStatic* label : {&m_fileLabel, &m_portLabel}) StyleLinkDialogLabel(*label);
  for (CButtonRadio* radio : {&m_usbRadio, &m_wifiRadio, &m_comRadio}) StyleLinkDialogRadio(*radio);
  StyleLinkDialogProgress(m_progress);
  StyleLinkDialogList(m_comList);
}

void CUpgradeDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintLinkDialogGround(*this, painter);
}

// ---- Messages and commands ------------------------------------------------------

LRESULT CUpgradeDlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_UPDATE_RESULT: OnUpdateResult(lParam); return 0;
    case WM_UPDATE_TIP: ShowNextStatusText(); return 0;
    default: return CDialogWindow::OnMessage(msg, wParam, lParam);
  }
}

void CUpgradeDlg::ShowNextStatusText() {
  std::string text;
  if (CUpdateStatusText::Instance().TakeText(text)) m_status.SetText(text);
}

bool CUpgradeDlg::OnCommand(int id, UINT code) {
  if (id == IDC_UPDATE_BROWSE) {
    OnBrowse();
    return true;
  }
  if (id == IDC_UPDATE_QUIT) {
    OnQuitButton();
    return true;
  }
  if (OnFlowCommand(static_cast<UINT>(id))) return true;
  return CDialogWindow::OnCommand(id, code);
}

BOOL CUpgradeDlg::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
    SetFocus();
    return TRUE;
  }
  return CDialogWindow::PreTranslateMessage(pMsg);
}

void CUpgradeDlg::OnClose() { Post(WM_COMMAND, MAKELONG(IDC_UPDATE_QUIT, BN_CLICKED), 0); }

void CUpgradeDlg::OnBrowse() {
  GetView().BrowseUpdateFile();
  m_fileEdit.SetWindowText(g_strUpdateFile);
}

void CUpgradeDlg::OnQuitButton() {
  if (!OnQuit()) return;
  End();
  EndDialog(IDCANCEL);
}

// ---- The flow's hooks -----------------------------------------------------------

std::string CUpgradeDlg::GetFileText() const { return m_fileEdit.GetWindowText(); }

UINT CUpgradeDlg::TrackDeviceMenu(const std::vector<LinkMenuItem>& items) {
  QMenu menu(this);
  for (const LinkMenuItem& item : items) {
    QAction* action = menu.addAction(QString::fromStdString(item.text));
    action->setData(item.id);
  }
  const QPoint at = m_update.mapToGlobal(QPoint(0, m_update.height() + kPopupGap));
  return static_cast<UINT>(
      TrackPopupMenu(menu, at, this, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD));
}

void CUpgradeDlg::ResetProgress(int upper) {
  m_progress.SetRange(0, upper);
  m_progress.SetPos(0);
}

// Through the same queue as the link's texts, so the order stays the order set.
void CUpgradeDlg::ShowStatus(const std::string& text) { CUpdateStatusText::Instance().SetText(text); }

int CUpgradeDlg::ShowFlowMessage(const std::string& text, UINT type, int displayCode) {
  return ShellMessageBox(text, type, displayCode);
}

// ---- Entry ----------------------------------------------------------------------------

int RunFirmwareUpdateDialog(CDoorPass pass, CLinkView& view, QWidget* owner) {
  int result = IDCANCEL;
  {
    // The dialog ends its threads and lets go of the link's bar and text
    // sinks as it goes.
    CUpgradeDlg dialog(std::move(pass), view, owner);
    result = dialog.DoModal();
  }
  g_bUpdatePolling = 0;
  g_bUpdating = 0;
  return result;
}
