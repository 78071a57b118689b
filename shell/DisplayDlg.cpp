#include "shell/DisplayDlg.h"

#include <algorithm>

#include "controls/BitmapDraw.h"
#include "controls/FontStatic.h"
#include "controls/GradientProgressCtrl.h"
#include "link/LinkGlobals.h"
#include "model/ShellGlobals.h"
#include "platform/qt/DialogPlacement.h"
#include "platform/qt/ImageGenerator.h"
#include "shell/GradientProgressSink.h"
#include "shell/LinkDialogLook.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

CDisplayDlg* g_pDisplayDlg = nullptr;
QWidget* g_pProgramDlg = nullptr;
QWidget* g_pAdvDlg = nullptr;

namespace {
constexpr UINT kCentredFlags = 0x21;
constexpr int kTextSize = 18;
}  // namespace

// The program's dark ground; the text blinks between the program's light
// text and the status red, both readable on it.
COLORREF CDisplayDlg::GroundColour() { return RefFromColor(CImageGenerator::Background()); }
COLORREF CDisplayDlg::TextColour() { return RefFromColor(CImageGenerator::Text()); }
COLORREF CDisplayDlg::BlinkColour() { return LINK_DLG_STATUS_RED; }

CDisplayDlg::CDisplayDlg(QWidget* view) : CDialogWindow(view, IDD_DISPLAY_DLG), m_pView(view) {
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
  if (!LoadTemplate(IDD_DISPLAY_DLG, g_bChinese != 0)) resize(287, 81);
  m_pText = new CFontStatic(this, IDC_DISPLAY_TEXT);
  m_pBar = new CGradientProgressCtrl(this, IDC_DISPLAY_BAR);
  m_pBarSink = std::make_unique<CGradientProgressSink>(m_pBar->GetState());
  BindControl(IDC_DISPLAY_TEXT, *m_pText);
  BindControl(IDC_DISPLAY_BAR, *m_pBar);
  m_pBar->SetStartColor(LINK_BAR_START);
  m_pBar->SetEndColor(LINK_BAR_END);
  m_pBar->SetBkColor(RefFromColor(CImageGenerator::Panel()));
  OnInitDialog();
}

CDisplayDlg::~CDisplayDlg() = default;

IProgressSink* CDisplayDlg::GetProgressSink() const { return m_pBarSink.get(); }

BOOL CDisplayDlg::OnInitDialog() {
  m_pText->SetTextParams("", kTextSize, TextColour(), kCentredFlags);
  m_pText->SetBackColor(GroundColour());
  m_bOwnedByDialog = false;
  m_bFactoryReset = false;
  return TRUE;
}

std::string CDisplayDlg::GetText() const { return m_pText->GetWindowText(); }

void CDisplayDlg::SetFactoryResetMode(int /*unused*/) {
  m_bFactoryReset = true;
  m_pBar->SetRange(0, FACTORY_RESET_UPPER);
  m_pBar->SetPos(0);
}

QWidget* CDisplayDlg::Owner() const {
  if (!m_bOwnedByDialog) return m_pView;
  return m_bFactoryReset ? g_pAdvDlg : g_pProgramDlg;
}

// The owner is always one of them. Every other window open now is one too
// (the System window, a box or question, a file dialog): what it would do
// could act on what the transfer is about to replace. The main window
// itself keeps its close box, and a window that says so stays usable.
std::vector<QWidget*> CDisplayDlg::CoveredWindows() const {
  std::vector<QWidget*> windows;
  for (QWidget* window : {m_pView, g_pProgramDlg, g_pAdvDlg}) {
    if (window) windows.push_back(window);
  }
  const QWidget* mainWindow = m_pView ? m_pView->window() : nullptr;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window == this || window == mainWindow || !window->isVisible() || !window->isEnabled()) continue;
    if (window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip) continue;
    if (window->property(kUsableDuringTransfers).toBool()) continue;
    if (std::find(windows.begin(), windows.end(), window) == windows.end()) windows.push_back(window);
  }
  return windows;
}

void CDisplayDlg::ShowProgress(BOOL ownedByDialog) {
  m_bOwnedByDialog = ownedByDialog != FALSE;
  PlaceOverOwner();
  const bool chinese = g_bChinese != 0;
  if (m_bFactoryReset) {
    m_pText->SetText(chinese ? "正在恢复出厂设置" : "Load factory defaults");
    setWindowTitle(chinese ? "高级" : "Advanced");
  } else {
    m_pText->SetText(chinese ? "数据正在传输中" : "Data transmission");
    setWindowTitle(chinese ? "数据传输" : "Data transmission");
  }
  for (QWidget* window : CoveredWindows()) {
    window->setEnabled(false);
    m_disabled.emplace_back(window);
  }
  show();
  raise();
  SetTimer(TIMER_PROGRESS, TICK_MS);
}

void CDisplayDlg::EndProgress() {
  KillTimer(TIMER_PROGRESS);
  for (const QPointer<QWidget>& window : m_disabled) {
    if (window) window->setEnabled(true);
  }
  m_disabled.clear();
  if (QWidget* owner = Owner()) owner->setEnabled(true);
  m_bOwnedByDialog = false;
  m_bFactoryReset = false;
  hide();
}

void CDisplayDlg::OnTimer(UINT id) {
  if (id != TIMER_PROGRESS) return;
  if (g_bBusy.load()) {
    TickBusy();
  } else if (m_bFactoryReset) {
    TickFactoryResetDone();
  } else {
    m_pText->SetText(g_bChinese ? "数据传输结束" : "End of data transmission");
    EndProgress();
  }
}

void CDisplayDlg::TickBusy() {
  m_bBlink = !m_bBlink;
  m_pText->SetTextColor(m_bBlink ? TextColour() : BlinkColour());
  if (!m_bFactoryReset) return;
  m_nCounter = m_pBar->GetPos();
  if (m_nCounter < m_pBar->GetUpper() - 2) ++m_nCounter;
  m_pBar->SetPos(m_nCounter);
}

void CDisplayDlg::TickFactoryResetDone() {
  const int upper = m_pBar->GetUpper();
  if (m_nCounter > upper + 10) {
    m_pText->SetText(g_bChinese ? "恢复出厂设置成功" : "Load factory default success");
    EndProgress();
  } else if (m_nCounter < upper) {
    m_nCounter = upper;
    m_pBar->SetPos(m_nCounter);
  } else {
    ++m_nCounter;
  }
}

// In front of the middle of the window the transfer belongs to, wherever
// that window stands, and on its screen.
void CDisplayDlg::PlaceOverOwner() {
  QWidget* covered = Owner() ? Owner() : m_pView;
  QWidget* owner = covered ? covered->window() : nullptr;
  const QScreen* screen = owner ? owner->screen() : this->screen();
  if (!screen) return;
  const QRect over = owner && owner->isVisible() ? owner->frameGeometry() : QRect();
  move(DialogPositionOver(size(), over, screen->availableGeometry()));
}

void CDisplayDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintLinkDialogGround(*this, painter);
}

void CDisplayDlg::keyPressEvent(QKeyEvent* event) {
  // Return and Escape never close it: they only give it the focus.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
    setFocus();
    return;
  }
  CDialogWindow::keyPressEvent(event);
}

void CDisplayDlg::closeEvent(QCloseEvent* event) { event->ignore(); }
