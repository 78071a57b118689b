// The view's construction, first display, page hosting, painting, dragging
// and the link hooks shown in its own windows.
#include "shell/QRB517View.h"

#include "controls/BitButton.h"
#include "controls/BitmapDraw.h"
#include "controls/EnTabCtrl.h"
#include "controls/FontStatic.h"
#include "controls/GradientProgressCtrl.h"
#include "controls/Show_Link.h"
#include "controls/XPButton.h"
#include "link/ConnectGlobals.h"
#include "link/LinkGlobals.h"
#include "model/DataDefine.h"
#include "model/FixedText.h"
#include "model/QRB517Doc.h"
#include "model/ShellGlobals.h"
#include "model/SystemBytes.h"
#include "link/FirmwareUpdate.h"
#include "platform/KnownFolders.h"
#include "platform/SettingsStore.h"
#include "platform/Messages.h"
#include "platform/qt/Edit.h"
#include "platform/qt/FileDialogPresenter.h"
#include "platform/qt/FontGate.h"
#include "platform/qt/ImageGenerator.h"
#include "platform/qt/ImageStore.h"
#include "platform/qt/InputMessage.h"
#include "platform/qt/MenuBuilder.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "platform/qt/PopupMenuPresenter.h"
#include "platform/qt/QtLanguage.h"
#include "platform/qt/ResourceScript.h"
#include "platform/qt/WindowHandle.h"
#include "model/IShellServices.h"
#include "model/LangText.h"
#include "protocol/WireFrame.h"
#include "shell/Adv_Seting.h"
#include "shell/BitmapStatic.h"
#include "shell/DisplayDlg.h"
#include "shell/ExitQuestions.h"
#include "shell/LinkDialogLook.h"
#include "shell/ModalPage.h"
#include "shell/MsgBox.h"
#include "shell/PagePlaceholder.h"
#include "shell/PhaseRelay.h"
#include "shell/ProgramDlg.h"
#include "shell/QRB517App.h"
#include "shell/ShellArt.h"
#include "shell/SharedObjects.h"
#include "shell/StartupTrace.h"
#include "shell/StatusNoticeFilter.h"
#include "shell/TransferCover.h"
#include "shell/UpgradeDlg.h"
#include "shell/ViewPage.h"
#include "shell/WindowButtons.h"

#include <QAction>
#include <QEvent>
#include <QMetaObject>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QThread>

#include <string>
#include <utility>

int g_bNoFirmwareMenu = 0;
std::string g_szAppDir;
std::string g_szHelpFileCN;
std::string g_szHelpFileEN;

namespace {

IViewPage* MakePlaceholder(int page, QWidget* host) {
  // The placeholders' art is in the pages' order.
  static_assert(PAGE_INPUT == 0 && PAGE_OUTPUT == 1 && PAGE_LEVEL == 2 && PAGE_COUNT == 3);
  return new CPagePlaceholder(host, CShellArt::Placeholders().at(static_cast<size_t>(page)));
}

// Images by language: normal, hover, pressed (the checked set repeats pressed).
struct ImageTriple {
  UINT cn[3];
  UINT en[3];
};
constexpr ImageTriple Triple(UINT cn, UINT en, UINT step = 1) {
  return {{cn, cn + step, cn + 2 * step}, {en, en + step, en + 2 * step}};
}
const ImageTriple kPageImages[PAGE_COUNT] = {
    Triple(IDB_PAGE_INPUT_CN, IDB_PAGE_INPUT_EN),    // 2562
    Triple(IDB_PAGE_OUTPUT_CN, IDB_PAGE_OUTPUT_EN),  // 2561
    Triple(IDB_PAGE_LEVEL_CN, IDB_PAGE_LEVEL_EN),    // 2563
};
// Inputs 1, 2, 3: buttons 2826, 2827, 2818.
const ImageTriple kSourceImages[3] = {
    Triple(IDB_SOURCE_CN, IDB_SOURCE_EN, IDB_SOURCE_STEP),
    Triple(IDB_SOURCE_CN + 1, IDB_SOURCE_EN + 1, IDB_SOURCE_STEP),
    Triple(IDB_SOURCE_CN + 2, IDB_SOURCE_EN + 2, IDB_SOURCE_STEP),
};
// Why the link failed: a soft red line beside the bar.
constexpr int kLinkReasonPixels = 15;
constexpr COLORREF kLinkReasonColour = RGB(0xff, 0x8a, 0x80);

const int kSourceIds[3] = {IDC_SOURCE_HILEVEL, IDC_SOURCE_PHONE, IDC_SOURCE_AUX};
const int kPageIds[PAGE_COUNT] = {IDC_PAGE_INPUT, IDC_PAGE_OUTPUT, IDC_PAGE_LEVEL};

void SetTripleBitmaps(CBitButton* button, const ImageTriple& images, bool chinese) {
  const UINT* ids = chinese ? images.cn : images.en;
  button->SetBitmaps(ids[0], ids[1], ids[2], ids[2], ids[2], ids[2]);
}

}  // namespace

CQRB517View::CQRB517View(CQRB517Doc* document, QWidget* parent)
    : CDialogWindow(parent, IDD_QRB517_FORM), m_pDocument(document) {
  setFocusPolicy(Qt::StrongFocus);
  // The background bitmap covers the whole form: nothing under it is painted.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

CQRB517View::~CQRB517View() {
  ShutdownLinkOnce();
  if (g_pDisplayDlg == m_pDisplayDlg) g_pDisplayDlg = nullptr;
  if (m_pDisplayDlg && g_pProgressCtrl.load() == m_pDisplayDlg->GetProgressSink()) g_pProgressCtrl = nullptr;
  if (g_pMainView.Get() == GetHandle()) g_pMainView.Set(nullptr);
  SetLinkNotifyTarget(nullptr);
  delete m_pDisplayDlg;
}

void CQRB517View::BindDocumentData() {
  m_pKTVData = m_pDocument ? &m_pDocument->GetKTVData() : nullptr;
  SetModelRoot(m_pKTVData);
}

// ---- First display --------------------------------------------------------------

void CQRB517View::OnInitialUpdate() {
  if (m_bInitialised) return;
  m_bInitialised = true;
  CStartupTrace::Record("first-display");
  // Steps 1-4: the form, the view as the link's window, the images (their
  // makers are registered with the window icon), the model.
  LoadTemplate(IDD_QRB517_FORM, g_bChinese != 0);
  m_pStatusFilter =
      std::make_shared<CStatusNoticeFilter>(GetHandle(), [this] { return IsInputChoiceUnacknowledged() != FALSE; });
  SetLinkNotifyTarget(m_pStatusFilter);
  Exchange().Command().SetNotifyWnd(m_pStatusFilter);
  BindDocumentData();
  // Steps 5-8: the program folder, the help files, the firmware folder.
  g_szAppDir = ProgramFolder();
  g_szHelpFileCN = g_szAppDir + "/CH_Help.chm";
  g_szHelpFileEN = g_szAppDir + "/EN_Help.chm";
  g_strUpdateFolder = MyDocumentsFolder();
  // Steps 9-13.
  CreatePages();
  SetLanguage(FALSE);
  SelectPresetButton(GetModeByte(MODE_DATA_CUR_MODE), FALSE);
  ShowPage(g_nCurPage, FALSE);
  SelectSourceMode(GetSysByte(SYS_CUR_INPUT), FALSE);
  // Steps 14-22: HID notices, titles, the link's globals, the stored
  // settings, the drag area and the first connection, posted.
  UpdateTitleAndPaths();
  g_pMainView.Set(GetHandle());
  m_pMsgBox = new CMsgBox();
  m_pMsgBox->Create(this);
  // The folders' key first: making it sets every folder, the firmware
  // folder too, which the firmware settings then give their own.
  SaveFileFolder(0);
  LoadUpdateFileSettings();
  LoadLineSetting();
  WatchWorkArea();
  m_dragRect = rect();
  m_bDragging = 0;
  InitLinkAtFirstDisplay();
  CStartupTrace::Record("first-connect-posted");
}

namespace {
const char* const kLineSetKey = "Software\\MQ-T3_1.exe\\Line_Set";
const char* const kLineSetValue = "Line_Set";
}  // namespace

void CQRB517View::SaveLineSetting() {
  CSettingsStore store;
  store.SetString(kLineSetKey, kLineSetValue, std::to_string(g_bShowOtherCurves));
  // An EQ graph draws the other outputs' curves, or not.
  ForEachPage([](IViewPage& page) { page.OnModelChanged(ModelChange::OtherCurves); });
}

void CQRB517View::LoadLineSetting() {
  const char* const key = kLineSetKey;
  CSettingsStore store;
  const std::optional<std::string> text = store.GetString(key, kLineSetValue);
  if (!text) {
    store.SetString(key, kLineSetValue, std::to_string(g_bShowOtherCurves));
    return;
  }
  try {
    g_bShowOtherCurves = std::stoi(*text);
  } catch (const std::exception&) {
    // An unreadable value keeps the current setting.
  }
}

// ---- Form building ----------------------------------------------------------------

void CQRB517View::CreatePages() {
  BindControls();
  m_pWindowButtons = std::make_unique<CWindowButtons>(*this, std::initializer_list<CWindow*>{m_pMinimize, m_pExit});
  // Steps 1-4: transfer bar, preset-name display, status, minimise and exit.
  m_pTransferBar->SetBkColor(RGB(0x80, 0x80, 0x80));
  m_pTransferBar->SetStartColor(LINK_BAR_START);
  m_pTransferBar->SetEndColor(LINK_BAR_END);
  m_pPresetName->SetDisabledBitmaps(IDB_PRESET_NAME_OFF, IDB_PRESET_NAME_ON);
  m_pPresetName->SetDisabledTextColor(RGB(0xFF, 0xFF, 0xFF));
  m_pPresetName->SetDisabledTextAlign(0);  // DT_LEFT
  m_pPresetName->SetDisabledTextOffsetX(55);
  m_pPresetName->SetDisabledTextOffsetY(2);
  m_pPresetName->SetWindowText("");
  m_pLinkText->StartBlink();
  m_pLinkReason->SetTextParams("", kLinkReasonPixels, kLinkReasonColour, FONT_STATIC_LEFT);
  m_pMinimize->SetBitmaps(IDB_MINIMIZE, IDB_MINIMIZE_HOVER, IDB_MINIMIZE_HOVER);
  m_pExit->SetBitmaps(IDB_EXIT, IDB_EXIT_HOVER, IDB_EXIT_HOVER);
  // Step 5: the page host, drawn by the program in the view's dark ground
  // (the control's own default is a light one).
  m_pPageHost->SetBackColor(RefFromColor(CImageGenerator::Background()));
  // Drawn whole by the program, so the view never paints under it.
  m_pPageHost->setAttribute(Qt::WA_OpaquePaintEvent);
  m_pPageHost->SetOwnerDrawMode(2);
  CEnTabCtrl::SetCustomLook(TRUE, ETC_FLAT | ETC_COLOR | ETC_SELECTION | ETC_GRADIENT | ETC_BACKTABS);
  m_pPageHost->Invalidate();
  m_pPageHost->SetItemSize(-1, -20);
  // Steps 6-7: the pages, hidden, each on the host's whole client area.
  CreatePageWindows();
  // Step 8: view fonts A (Arial 16/400) and B (Arial 20/500).
  m_fontA = MakeSharedFont({"fontA", "Arial", 16, 400});
  m_fontB = MakeSharedFont({"fontB", "Arial", 20, 500});
  m_pPresetName->SetDisabledFont(&m_fontA);
  m_pLinkText->SetFont(&m_fontA);
  // Step 10: the transfer dialog, hidden; its bar is the one the link steps.
  g_pDisplayDlg = nullptr;
  m_pDisplayDlg = new CDisplayDlg(this);
  g_pDisplayDlg = m_pDisplayDlg;
  m_pDisplayDlg->EndProgress();
  g_pProgressCtrl = m_pDisplayDlg->GetProgressSink();
  // What a busy link leaves usable follows its phase, and so do the pages.
  m_pCover = std::make_unique<CTransferCover>(*this, Gate(), m_pDisplayDlg);
  m_pPagesRelay = std::make_unique<CPhaseRelay>(Gate(), [this](LinkPhase, LinkPhase to) {
    if (to == LinkPhase::Closed) ForEachPage([](IViewPage& page) { page.OnLinkClosed(); });
  });
  // Steps 11-12: the menus, the system popup without advanced and language.
  CreateMenus();
}

void CQRB517View::BindControls() {
  auto bind = [this](auto* control, int id) {
    BindControl(id, *control);
    return control;
  };
  m_pTitle = bind(new CBitmapStatic(this), IDC_TITLE);
  for (int i = 0; i < 3; ++i) m_apSource[static_cast<size_t>(i)] = bind(new CBitButton(this), kSourceIds[i]);
  m_pLinkText = bind(new CShow_Link(this), IDC_LINK_STATUS);
  m_pLinkReason = bind(new CFontStatic(this), IDC_LINK_REASON);
  m_pMinimize = bind(new CBitButton(this), IDC_MINIMIZE);
  m_pExit = bind(new CBitButton(this), IDC_EXIT);
  m_pPresetName = bind(new CBitButton(this), IDC_PRESET_NAME);
  for (int page = 0; page < PAGE_COUNT; ++page) {
    m_apPageButton[static_cast<size_t>(page)] = bind(new CBitButton(this), kPageIds[page]);
  }
  for (int i = 0; i < 4; ++i) m_apMode[static_cast<size_t>(i)] = bind(new CXPButton(this), IDC_MODE_PRESET_1 + i);
  m_pPresetMenuButton = bind(new CXPButton(this), IDC_PRESET_MENU);
  m_pSystemDlgButton = bind(new CXPButton(this), IDC_SYSTEM_DLG);
  m_pReportButton = bind(new CXPButton(this), IDC_REPORT);
  m_pSystemMenuButton = bind(new CXPButton(this), IDC_SYSTEM_MENU);
  m_pConnect = bind(new CXPButton(this), ID_CONNECT_BUTTON);
  m_pTransferBar = bind(new CGradientProgressCtrl(this), IDC_TRANSFER_BAR);
  m_pPageHost = bind(new CEnTabCtrl(this), IDC_PAGE_HOST);
  m_pPresetName->EnableWindow(FALSE);
}

// The form's hidden name field is made when a name is first shown: a line
// edit lays out its text as it is made, in the default font, and the first
// screen would load that font for a field it does not show.
QLineEdit* CQRB517View::NameEdit() {
  if (m_pNameEdit) return m_pNameEdit;
  CFontGate::Pass();
  m_pNameEdit = new QLineEdit(this);
  m_pNameEdit->setObjectName(QString::number(IDC_NAME_EDIT));
  m_pNameEdit->setFont(m_fontA);
  m_pNameEdit->hide();
  if (const DialogTemplate* form = Template()) {
    if (const ControlTemplate* edit = form->FindControl(IDC_NAME_EDIT)) {
      m_pNameEdit->setGeometry(edit->rect);
      m_pNameEdit->setVisible(!edit->hidden);
    }
  }
  return m_pNameEdit;
}

void CQRB517View::CreatePageWindows() {
  for (int page = 0; page < PAGE_COUNT; ++page) m_aPageFactory[static_cast<size_t>(page)] = GetPageFactory(page);
  CreatePageWindow(g_nCurPage);
}

// A page is built hidden on the host's whole client area, in the language
// shown and loaded from the model, so it never shows a default value.
IViewPage* CQRB517View::CreatePageWindow(int page) const {
  if (page < 0 || page >= PAGE_COUNT) return nullptr;
  IViewPage*& built = m_apPage[static_cast<size_t>(page)];
  if (built) return built;
  const PageFactory& factory = m_aPageFactory[static_cast<size_t>(page)];
  // Asking for a page may build it; the page then serves the view as usual.
  auto& view = const_cast<CQRB517View&>(*this);
  built = factory ? factory(m_pPageHost, view, m_pKTVData) : MakePlaceholder(page, m_pPageHost);
  CWindow& window = built->PageWindow();
  window.setParent(m_pPageHost);
  window.hide();
  window.setGeometry(m_pPageHost->rect());
  built->SetLanguage();
  built->RefreshFromModel();
  return built;
}

void CQRB517View::CreateRemainingWindows() {
  // The first screen is painted: its images are the ones a start needs, and
  // the fields and pages lay out text.
  CImageStore::Instance().MarkFirstScreenShown();
  CFontGate::Pass();
  CEdit::MakeWaitingBoxes();
  for (int page = 0; page < PAGE_COUNT; ++page) CreatePageWindow(page);
  CreateMonitor();
}

void CQRB517View::CreateMenus() {
  const bool chinese = g_bChinese != 0;
  m_pPresetMenu = CreateMenuFromTemplate(IDR_PRESET_MENU, chinese, this);
  m_pSystemMenu = CreateMenuFromTemplate(IDR_SYSTEM_MENU, chinese, this);
  m_pConnectMenu = CreateMenuFromTemplate(IDR_CONNECT_MENU, chinese, this);
  m_pSpareMenu = CreateMenuFromTemplate(IDR_SPARE_MENU, chinese, this);
  if (!m_pSystemMenu) return;
  // Positions 1 (advanced) and 0 (language, or firmware update without it).
  QList<QAction*> actions = m_pSystemMenu->actions();
  if (actions.size() > 1) m_pSystemMenu->removeAction(actions[1]);
  if (g_bNoFirmwareMenu && !m_pSystemMenu->actions().isEmpty()) {
    m_pSystemMenu->removeAction(m_pSystemMenu->actions().first());
  }
  if (!m_pSystemMenu->actions().isEmpty()) m_pSystemMenu->removeAction(m_pSystemMenu->actions().first());
}

QMenu* CQRB517View::GetMenu(int resourceId) const {
  switch (resourceId) {
    case IDR_PRESET_MENU: return m_pPresetMenu;
    case IDR_SYSTEM_MENU: return m_pSystemMenu;
    case IDR_CONNECT_MENU: return m_pConnectMenu;
    case IDR_SPARE_MENU: return m_pSpareMenu;
    default: return nullptr;
  }
}

// ---- Pages ------------------------------------------------------------------------

CBitButton* CQRB517View::PageButtonOf(int page) const {
  if (page < 0 || page >= PAGE_COUNT) return nullptr;
  return m_apPageButton[static_cast<size_t>(page)];
}

CBitButton* CQRB517View::GetPageButton(int page) const { return PageButtonOf(page); }

CBitButton* CQRB517View::GetSourceButton(int value) const {
  if (value < 1 || value > 3) return nullptr;
  return m_apSource[static_cast<size_t>(value - 1)];
}

IViewPage* CQRB517View::GetViewPage(int page) const {
  if (!m_pPageHost) return nullptr;  // before the first display
  return CreatePageWindow(page);
}

CWindow* CQRB517View::GetPage(int page) const {
  IViewPage* viewPage = GetViewPage(page);
  return viewPage ? &viewPage->PageWindow() : nullptr;
}

IViewPage* CQRB517View::BuiltPage(int page) const {
  return page >= 0 && page < PAGE_COUNT ? m_apPage[static_cast<size_t>(page)] : nullptr;
}

IViewPage* CQRB517View::ShownPage() const {
  IViewPage* page = BuiltPage(g_nCurPage);
  return page && !page->PageWindow().isHidden() ? page : nullptr;
}

void CQRB517View::ForEachPage(const std::function<void(IViewPage&)>& hook) const {
  for (IViewPage* page : m_apPage) {
    if (page) hook(*page);
  }
}

void CQRB517View::ShowPage(int page, BOOL switchPage) {
  if (switchPage) {
    if (CBitButton* button = PageButtonOf(g_nCurPage)) button->SetCheck(FALSE);
    if (CWindow* current = GetPage(g_nCurPage)) current->hide();
    g_nCurPage = page;
  }
  IViewPage* shown = GetViewPage(g_nCurPage);
  if (CBitButton* button = PageButtonOf(g_nCurPage)) button->SetCheck(TRUE);
  if (!shown) return;
  shown->PageWindow().show();
  shown->OnShownByView();
}

// ---- Language ---------------------------------------------------------------------

void CQRB517View::SetLanguage(BOOL toggle) {
  if (toggle) g_bChinese = g_bChinese ? 0 : 1;
  UpdateLanguageTexts();
  update();
}

void CQRB517View::UpdateLanguageTexts() {
  const bool chinese = g_bChinese != 0;
  CQtLanguage::Follow(chinese);
  SetLanguageImages();
  SetMenuTexts();
  // The link's state, as the connect showed it (the device's data may still be on their way).
  m_pLinkText->SetText(IsConnected() ? LangText(Zh(g_strConnectedCN), En(g_strConnectedEN))
                                     : LangText(Zh(g_strNotConnectedCN), En(g_strNotConnectedEN)));
  if (g_bOnlineEdit.load() && GetSysByte(SYS_CUR_PRESET) == 0) {
    const std::string shown = m_pPresetName->GetWindowText();
    const std::string inLanguage = PresetNameAfterLanguageChange(shown);
    if (inLanguage != shown) m_pPresetName->SetWindowText(inLanguage);
  }
  if (const ControlTemplate* system = Template() ? Template()->FindControl(IDC_SYSTEM_DLG) : nullptr) {
    m_pSystemDlgButton->SetWindowText(ScriptText(chinese, system->captionZh, system->caption));
  }
  ShowLinkReason();
  ForEachPage([](IViewPage& page) {
    page.SetLanguage();
    page.PageWindow().update();
  });
}

void CQRB517View::SetLanguageImages() {
  const bool chinese = g_bChinese != 0;
  m_pTitle->SetBitmap(chinese ? IDB_TITLE_CN : IDB_TITLE_EN);
  for (int page = 0; page < PAGE_COUNT; ++page) {
    SetTripleBitmaps(m_apPageButton[static_cast<size_t>(page)], kPageImages[page], chinese);
  }
  for (int i = 0; i < 3; ++i) SetTripleBitmaps(m_apSource[static_cast<size_t>(i)], kSourceImages[i], chinese);
  const UINT memory = chinese ? IDB_MEMORY_CN : IDB_MEMORY_EN;
  const UINT memoryOther = chinese ? IDB_MEMORY_OTHER_CN : IDB_MEMORY_OTHER_EN;
  m_pPresetMenuButton->SetBitmaps(memory, memoryOther, memoryOther, memoryOther, memoryOther, memoryOther);
  const UINT options = chinese ? IDB_OPTIONS_CN : IDB_OPTIONS_EN;
  const UINT optionsOther = chinese ? IDB_OPTIONS_OTHER_CN : IDB_OPTIONS_OTHER_EN;
  m_pSystemMenuButton->SetBitmaps(options, optionsOther, optionsOther, optionsOther, optionsOther, optionsOther);
  const UINT system = chinese ? IDB_SYSTEM_CN : IDB_SYSTEM_EN;
  m_pSystemDlgButton->SetBitmaps(system, system + 1, system + 2, system, system + 1, system + 2);
  ShowLinkState(IsConnected());
  for (int i = 0; i < 4; ++i) {
    const UINT plain = IDB_MODE_PLAIN + static_cast<UINT>(i) * 3;
    const UINT selected = IDB_MODE_SELECTED + static_cast<UINT>(i) * 3;
    m_apMode[static_cast<size_t>(i)]->SetBitmaps(selected, selected + 1, selected + 2, plain, plain + 1, plain + 2);
  }
}

// Items are changed by command id, so the removed ones are simply not there.
void CQRB517View::SetMenuTexts() {
  const bool chinese = g_bChinese != 0;
  for (QMenu* menu : {m_pPresetMenu, m_pSystemMenu}) {
    if (!menu) continue;
    for (QAction* action : menu->actions()) {
      const std::string text = MenuItemText(action->data().toUInt(), chinese);
      if (!text.empty()) action->setText(QString::fromStdString(text));
    }
  }
}

void CQRB517View::UpdateTitleAndPaths() {
  if (g_nAppMode == 1 || g_nAppMode == 2) window()->setWindowTitle(QString::fromStdString(g_strDeviceName));
}

void CQRB517View::SelectPresetButton(int index, BOOL switchMode) {
  if (index < 0 || index > 3) return;
  if (switchMode) SetModeByte(MODE_DATA_CUR_MODE, static_cast<BYTE>(index));
  ShowCurrentMode();
}

// The current mode preset's button shows the selected look, the others the
// plain one. While a linked device's whole table has not been read the
// buttons show disabled: a mode chosen then could not reach the device.
void CQRB517View::ShowCurrentMode() {
  const int current = GetModeByte(MODE_DATA_CUR_MODE);
  const BOOL usable = !IsConnected() || HasDeviceModeTable() ? TRUE : FALSE;
  for (int i = 0; i < 4; ++i) {
    CXPButton* button = m_apMode[static_cast<size_t>(i)];
    if (!button) continue;  // before the view's controls are made
    button->SetCheck(i == current ? TRUE : FALSE);
    button->EnableWindow(usable);
  }
}

// ---- Link hooks -------------------------------------------------------------------

void CQRB517View::ShowLinkState(BOOL connected) {
  if (m_pStatusFilter) m_pStatusFilter->PassNextStatus();
  ShowCurrentMode();
  const bool chinese = g_bChinese != 0;
  if (connected) {
    const UINT normal = chinese ? IDB_CONNECTED_CN : IDB_CONNECTED_EN;
    const UINT hover = chinese ? IDB_CONNECTED_HOVER_CN : IDB_CONNECTED_HOVER_EN;
    m_pConnect->SetBitmaps(normal, hover, hover, normal, hover, hover);
    m_pLinkText->StopBlink();
    m_pLinkText->SetText(LangText(Zh(g_strConnectedCN), En(g_strConnectedEN)));
    m_shownLinkError = LinkError::None;
    ShowLinkReason();
  } else {
    const UINT normal = chinese ? IDB_DISCONNECTED_CN : IDB_DISCONNECTED_EN;
    const UINT hover = chinese ? IDB_DISCONNECTED_HOVER_CN : IDB_DISCONNECTED_HOVER_EN;
    m_pConnect->SetBitmaps(normal, hover, hover, normal, hover, hover);
    m_pLinkText->StartBlink();
    m_pLinkText->SetText(LangText(Zh(g_strNotConnectedCN), En(g_strNotConnectedEN)));
  }
}

// The reason stays beside the bar until a link opens again; the status text
// itself keeps saying that no device is connected.
void CQRB517View::ShowLinkError(LinkError error) {
  m_shownLinkError = error;
  ShowLinkReason();
}

void CQRB517View::ShowLinkReason() {
  if (!m_pLinkReason) return;
  const std::string reason = LinkErrorText(m_shownLinkError, g_bChinese);
  m_pLinkReason->SetText(reason);  // the label ends a reason too long for it with an ellipsis
  m_pLinkReason->setToolTip(QString::fromStdString(reason));
}

int CQRB517View::ShowMsgBox(const std::string& text, UINT type, int displayCode) {
  return AppMessageBox(text, type, displayCode);
}

int CQRB517View::ShowFileMessage(const std::string& text, UINT type, int displayCode) {
  return AppMessageBox(text, type, displayCode);
}

UINT CQRB517View::TrackPopup(QMenu& menu, QWidget* button) {
  const QPoint at = button->mapToGlobal(QPoint(0, button->height() + 2));
  return static_cast<UINT>(TrackPopupMenu(menu, at, this, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD));
}

UINT CQRB517View::TrackConnectMenu(const std::vector<LinkMenuItem>& items) {
  QMenu menu(this);
  for (const LinkMenuItem& item : items) {
    QAction* action = menu.addAction(QString::fromStdString(item.text));
    action->setData(item.id);
  }
  return TrackPopup(menu, m_pConnect);
}

void CQRB517View::ShowTransferProgress(BOOL ownedByDialog) {
  if (m_pDisplayDlg) m_pDisplayDlg->ShowProgress(ownedByDialog);
}

void CQRB517View::EndTransferProgress() {
  if (m_pDisplayDlg) m_pDisplayDlg->EndProgress();
}

void CQRB517View::SetFactoryResetProgress() {
  if (m_pDisplayDlg) m_pDisplayDlg->SetFactoryResetMode();
}

void CQRB517View::ClearLinkDisplays() {
  m_pTransferBar->SetPos(0);
  m_pLinkText->SetText("");
}

void CQRB517View::SetViewProgressRange(int upper) { m_pTransferBar->SetRange(0, upper); }

void CQRB517View::ShowSourceMode(int value) {
  for (int i = 1; i <= 3; ++i) GetSourceButton(i)->SetCheck(i == value ? TRUE : FALSE);
}

void CQRB517View::ShowPresetNameText(const std::string& display) {
  NameEdit()->setText(QString::fromStdString(display));
  m_pPresetName->SetWindowText(display);
  m_pPresetName->SetDisabledBitmaps(IDB_PRESET_NAME_OFF, IDB_PRESET_NAME_ON);
  m_pPresetName->SetCheck(display.empty() ? FALSE : TRUE);
}

// Shows the device's name without marking it changed: a connect writes
// nothing the user did not change.
void CQRB517View::RefreshAfterCurrentPreset() {
  ShowLinkState(TRUE);
  RefreshPresetName();
  RebuildLinkGroups();
}

// ---- Exit ------------------------------------------------------------------------

void CQRB517View::ShutdownLinkOnce() {
  if (m_bLinkShutDown.exchange(true)) return;
  CStartupTrace::Record("link-shutdown");
  ShutdownLink();
  EndTransferProgress();
}

// The exit button closes the main window as any other close a person
// starts: the window asks the exit question (ConfirmExit) before it goes.
void CQRB517View::OnExit() { window()->close(); }

bool CQRB517View::ConfirmExit() { return CExitQuestions(*this).Ask(); }

// ---- Messages and commands ----------------------------------------------------------

LRESULT CQRB517View::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_FIRST_CONNECT) CStartupTrace::Record("first-connect");
  if (msg == WM_LONG_CMD_DONE) {
    OnLongCommandDone(lParam);
    return 0;
  }
  if (msg == WM_SHOW_LEVEL_PAGE) {
    ShowPage(PAGE_LEVEL, TRUE);
    return 0;
  }
  if (msg != WM_COMMAND && OnLinkMessage(msg, wParam, lParam)) return 0;
  return CDialogWindow::OnMessage(msg, wParam, lParam);
}

bool CQRB517View::OnCommand(int id, UINT /*code*/) {
  switch (id) {
    case IDC_PAGE_OUTPUT:
      if (g_nCurPage != PAGE_OUTPUT) ShowPage(PAGE_OUTPUT, TRUE);
      return true;
    case IDC_PAGE_INPUT:
      if (g_nCurPage != PAGE_INPUT) ShowPage(PAGE_INPUT, TRUE);
      return true;
    case IDC_PAGE_LEVEL:
      if (g_nCurPage != PAGE_LEVEL) ShowPage(PAGE_LEVEL, TRUE);
      return true;
    case IDC_MINIMIZE: OnMinimize(); return true;
    case IDC_EXIT: OnExit(); return true;
    case IDC_PRESET_MENU: OnPresetMenu(); return true;
    case IDC_SYSTEM_MENU: OnSystemMenu(); return true;
    case IDC_SYSTEM_DLG: OnSystemDlg(); return true;
    case IDC_REPORT: return true;
    default: break;
  }
  if (id >= IDC_MODE_PRESET_1 && id < IDC_MODE_PRESET_1 + 4) {
    OnPresetButton(id - IDC_MODE_PRESET_1);
    return true;
  }
  if (OnMenuCommand(static_cast<UINT>(id))) return true;
  return OnLinkCommand(static_cast<UINT>(id)) != FALSE;
}

void CQRB517View::OnPresetButton(int index) {
  if (GetModeByte(MODE_DATA_CUR_MODE) == index) return;
  // A linked device's own table comes first: without it, a mode chosen
  // here could never reach the device as it is (the door says so).
  const CDoorPass pass = Gate().PassDoor(UserSend::ModePreset);
  if (pass.Refused()) return;
  SelectPresetButton(index, TRUE);
  Gate().DeliverSystemItem(pass, SYS_SUB_MODE_TABLE);
}

void CQRB517View::OnPresetMenu() {
  if (!m_pPresetMenu) return;
  // The device's items (its stored presets, all presets) need a device.
  const UINT state = IsConnected() ? MF_ENABLED : MF_GRAYED;
  for (UINT position : {0u, 1u, 2u, 7u, 8u}) EnableMenuItem(*m_pPresetMenu, position, MF_BYPOSITION | state);
  const UINT chosen = TrackPopup(*m_pPresetMenu, m_pPresetMenuButton);
  if (chosen) OnMenuCommand(chosen);
}

void CQRB517View::OnMachinePreset(int mode) {
  CProgramDlg dialog(window());
  dialog.SetView(this);
  dialog.SetMode(mode);
  m_pPresetManager = &dialog;
  dialog.DoModal();
  m_pPresetManager = nullptr;
  g_pProgramDlg = nullptr;
}

void CQRB517View::RefreshPresetManager() {
  if (m_pPresetManager) m_pPresetManager->ShowStoredNames();
}

void CQRB517View::OnAdvanced() {
  CAdv_Seting dialog(window());
  dialog.SetViewServices(this);
  dialog.SetKTVData(m_pKTVData);
  m_pAdvanced = &dialog;
  dialog.DoModal();
  m_pAdvanced = nullptr;
  g_pAdvDlg = nullptr;
}

// The I/O thread stops itself at times: the button changes on the UI thread.
void CQRB517View::EnableAdvFactoryReset(BOOL enable) {
  if (QThread::currentThread() != thread()) {
    QMetaObject::invokeMethod(
        this, [this, enable] { EnableAdvFactoryReset(enable); }, Qt::QueuedConnection);
    return;
  }
  if (m_pAdvanced) m_pAdvanced->EnableFactoryReset(enable);
}

void CQRB517View::RefreshAdvancedSettings() {
  if (m_pAdvanced) m_pAdvanced->RefreshFromDevice();
}

void CQRB517View::UpdateAdvancedSourceBitmaps() {
  if (m_pAdvanced) m_pAdvanced->UpdateSourceBitmaps();
}

void CQRB517View::OnSystemMenu() {
  if (!m_pSystemMenu) return;
  const UINT chosen = TrackPopup(*m_pSystemMenu, m_pSystemMenuButton);
  if (chosen) OnMenuCommand(chosen);
}

void CQRB517View::OnSystemDlg() {
  const ModalPageFactory make = GetSystemPageFactory();
  if (!make) qFatal("CQRB517View::OnSystemDlg: no window is registered for the System button");
  std::unique_ptr<IModalPage> page = make(window(), *this, m_pKTVData);
  // The window goes with its owner should the main window close meanwhile.
  QPointer<CDialogWindow> dialog = &page->PageWindow();
  QPointer<CQRB517View> alive(this);
  m_pSystemPage = page.get();
  m_pSystemWindow = dialog;
  dialog->DoModal();
  if (alive) {
    m_pSystemPage = nullptr;
    m_pSystemWindow = nullptr;
  }
  if (!dialog) (void)page.release();
}

void CQRB517View::OnLanguage() { SetLanguage(TRUE); }

// Over the main window rather than the view: the cover of a read after the
// update takes the view's input, and the update dialog must stay usable.
void CQRB517View::OnFirmwareUpdate() {
  CDoorPass pass = Gate().PassDoor(UserSend::FirmwareUpdate);
  if (pass.Refused()) return;
  RunFirmwareUpdateDialog(std::move(pass), *this, window());
}

FileDialogRequest CQRB517View::FileDialogRequestOf(const PresetFileDialogRequest& request, QWidget* owner) {
  FileDialogRequest ask;
  ask.open = !request.save;
  ask.folder = request.folder;
  ask.fileName = request.fileName;
  ask.filter = request.filter;
  ask.defaultExt = request.extension;
  ask.forceExtension = true;  // the file commands add it (AddFileExtension)
  ask.owner = owner;
  ask.readFirst = request.readFirst;
  return ask;
}

std::optional<std::string> CQRB517View::ChoosePresetFile(const PresetFileDialogRequest& request) {
  return GetFileDialogPresenter().Choose(FileDialogRequestOf(request, this));
}

// ---- Painting and dragging ----------------------------------------------------------

// The form background is drawn straight onto the view:
// copying a form-sized bitmap on every repaint costs more than drawing it.
// The pages not shown are built once the first paint has put the window on
// the screen: a person sees the program sooner, and nothing waits for them.
bool CQRB517View::event(QEvent* event) {
  const bool handled = CDialogWindow::event(event);
  if (event->type() == QEvent::Paint && m_pPageHost && !m_bRemainingWindowsPosted) {
    m_bRemainingWindowsPosted = true;
    QMetaObject::invokeMethod(
        this, [this] { CreateRemainingWindows(); }, Qt::QueuedConnection);
  }
  return handled;
}

void CQRB517View::paintEvent(QPaintEvent*) {
  QPainter p(this);
  CShellArt::PaintFormBackground(p);
}

void CQRB517View::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && m_dragRect.contains(event->position().toPoint())) {
    grabMouse();
    m_dragStart = event->position().toPoint();
    m_bDragging = 1;
  }
  CDialogWindow::mousePressEvent(event);
}

void CQRB517View::mouseMoveEvent(QMouseEvent* event) {
  if (m_bDragging) window()->move(event->globalPosition().toPoint() - m_dragStart);
  CDialogWindow::mouseMoveEvent(event);
}

void CQRB517View::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && m_bDragging) {
    m_bDragging = 0;
    releaseMouse();
  }
  CDialogWindow::mouseReleaseEvent(event);
}

BOOL CQRB517View::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message != WM_KEYDOWN) return CDialogWindow::PreTranslateMessage(pMsg);
  const bool onPage = g_nCurPage >= PAGE_INPUT && g_nCurPage < PAGE_COUNT;
  const bool moveKey = pMsg->wParam == VK_TAB || pMsg->wParam == VK_RETURN;
  if (moveKey && onPage) {
    if (IViewPage* page = BuiltPage(g_nCurPage)) page->OnMoveKey();
    return FALSE;
  }
  if (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN) {
    SetFocus();
    return FALSE;
  }
  return CDialogWindow::PreTranslateMessage(pMsg);
}

void CQRB517View::keyPressEvent(QKeyEvent* event) {
  // Escape gives the view the focus and closes nothing.
  if (event->key() == Qt::Key_Escape) {
    setFocus();
    return;
  }
  CDialogWindow::keyPressEvent(event);
}
