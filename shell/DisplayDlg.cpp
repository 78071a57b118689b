#include "shell/DisplayDlg.h"

#include <algorithm>

#include "controls/BitmapDraw.h"
#include "controls/FontStatic.h"
#include "controls/GradientProgressCtrl.h"
#include "link/LinkGlobals.h"
#include "model/LangText.h"
#include "model/ShellGlobals.h"
#include "platform/qt/DialogPlacement.h"
#include "platform/qt/ImageGenerator.h"
#include "shell/DeferredNotices.h"
#include "shell/GradientProgressSink.h"
#include "shell/LinkDialogLook.h"
#include "shell/TransferCover.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMargins>
#include <QMetaObject>
#include <QPainter>
#include <QScreen>

CDisplayDlg* g_pDisplayDlg = nullptr;

namespace {
constexpr UINT kCentredFlags = 0x21;
constexpr int kTextSize = 18;

bool IsMenuOrTip(const QWidget& window) {
  return window.windowType() == Qt::Popup || window.windowType() == Qt::ToolTip;
}
}  // namespace

// The program's dark ground; the text blinks between the program's light
// text and the status red, both readable on it.
COLORREF CDisplayDlg::GroundColour() { return RefFromColor(CImageGenerator::Background()); }
COLORREF CDisplayDlg::TextColour() { return RefFromColor(CImageGenerator::Text()); }
COLORREF CDisplayDlg::BlinkColour() { return LINK_DLG_STATUS_RED; }

CDisplayDlg::CDisplayDlg(QWidget* view) : CDialogWindow(view, IDD_DISPLAY_DLG), m_pView(view) {
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
  if (!LoadTemplate(IDD_DISPLAY_DLG, g_bChinese != 0)) resize(287, 81);
  m_templateSize = size();
  KeepTemplateSize();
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

void CDisplayDlg::ShowProgress(BOOL ownedByDialog) {
  m_bOwnedByDialog = ownedByDialog != FALSE;
  const bool chinese = g_bChinese != 0;
  if (m_bFactoryReset) {
    m_pText->SetText(LangText(chinese, Zh("正在恢复出厂设置"), En("Load factory defaults")));
    setWindowTitle(QString::fromStdString(LangText(chinese, Zh("高级"), En("Advanced"))));
  } else {
    m_pText->SetText(LangText(chinese, Zh("数据正在传输中"), En("Data transmission")));
    setWindowTitle(QString::fromStdString(LangText(chinese, Zh("数据传输"), En("Data transmission"))));
  }
  qApp->installEventFilter(this);
  KeepTemplateSize();
  PlaceOverOwner();
  show();
  raise();
  SetTimer(TIMER_PROGRESS, TICK_MS);
}

// Neither maximised nor stretched: a fixed size tells a window manager to
// offer neither, and what still stretched it (over the main window's own
// close) is undone here, before it shows for a transfer.
void CDisplayDlg::KeepTemplateSize() {
  setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
  setFixedSize(m_templateSize);
  resize(m_templateSize);  // bounds it already had are not set again
}

// A window the window manager has just framed, or one moved, may now stand
// where the dialog does.
bool CDisplayDlg::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  auto* widget = watched->isWidgetType() ? static_cast<QWidget*>(watched) : nullptr;
  if (widget && widget != this && widget->isWindow() && !IsMenuOrTip(*widget)) {
    if (type == QEvent::Show || ((type == QEvent::Move || type == QEvent::Resize) && widget->isVisible())) {
      PlaceOverOwner();
    }
  }
  return CDialogWindow::eventFilter(watched, event);
}

void CDisplayDlg::EndProgress() {
  KillTimer(TIMER_PROGRESS);
  qApp->removeEventFilter(this);
  m_bOwnedByDialog = false;
  m_bFactoryReset = false;
  hide();
  // The cover has lifted and the display is gone: what the data taken in
  // had to say is said now.
  CDeferredNotices::Instance().ShowPending();
}

void CDisplayDlg::OnTimer(UINT id) {
  if (id != TIMER_PROGRESS) return;
  if (g_bBusy.load()) {
    TickBusy();
  } else if (m_bFactoryReset) {
    TickFactoryResetDone();
  } else {
    m_pText->SetText(LangText(Zh("数据传输结束"), En("End of data transmission")));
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
    m_pText->SetText(LangText(Zh("恢复出厂设置成功"), En("Load factory default success")));
    EndProgress();
  } else if (m_nCounter < upper) {
    m_nCounter = upper;
    m_pBar->SetPos(m_nCounter);
  } else {
    ++m_nCounter;
  }
}

std::vector<QRect> CDisplayDlg::OpenBoxes(const QWidget* owner) const {
  const QWidget* mainWindow = m_pView ? m_pView->window() : nullptr;
  std::vector<QRect> boxes;
  for (const QWidget* window : QApplication::topLevelWidgets()) {
    if (window == this || window == owner || window == mainWindow || !window->isVisible()) continue;
    if (!IsMenuOrTip(*window)) boxes.push_back(FrameOf(*window));
  }
  return boxes;
}

// A window the window manager has not framed yet stands where its frame
// will: from its position, its area with a frame like this dialog's own.
QRect CDisplayDlg::FrameOf(const QWidget& window) const {
  const QRect frame = window.frameGeometry();
  if (frame != window.geometry()) return frame;
  const QRect ownFrame = frameGeometry();
  const QRect own = geometry();
  const QMargins margins(own.left() - ownFrame.left(), own.top() - ownFrame.top(), ownFrame.right() - own.right(),
                         ownFrame.bottom() - own.bottom());
  return QRect(frame.topLeft(), frame.size().grownBy(margins));
}

// In front of the window the transfer belongs to, wherever that window
// stands, and on its screen: in its middle unless that would hide an open
// box, else beside the box.
void CDisplayDlg::PlaceOverOwner() {
  QWidget* covered = Owner() ? Owner() : m_pView;
  QWidget* owner = covered ? covered->window() : nullptr;
  const QScreen* screen = owner ? owner->screen() : this->screen();
  if (!screen) return;
  const QRect over = owner && owner->isVisible() ? owner->frameGeometry() : QRect();
  move(DialogPositionClearOf(frameGeometry().size(), over, OpenBoxes(owner), screen->availableGeometry()));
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
