// The input page's frame: its controls bound to template 382, their one-time
// set-up, the selector bar, the language, the background, the keys the page
// keeps from the dialog manager and the routing of its notices.
#include "pages/InPutDlg.h"

#include "model/DataDefine.h"
#include "model/KTV_Data.h"
#include "model/ShellGlobals.h"
#include "pages/PageTargets.h"
#include "platform/qt/ImageStore.h"
#include "platform/qt/InputMessage.h"
#include "platform/qt/MenuBuilder.h"
#include "platform/qt/WindowStyles.h"
#include "shell/SharedObjects.h"

#include <QMenu>
#include <QPainter>

#include <algorithm>

namespace {

constexpr UINT kInputNameEn = 452;  // + input 0-5
constexpr UINT kInputNameCn = 459;
// These two are the GEQ label's disabled pair (unchecked, checked); SetLanguage checks the label
// for Chinese, so the check picks which one shows.
constexpr UINT kGeqLabelEn = 797;
constexpr UINT kGeqLabelCn = 796;
constexpr UINT kSourcePlaceholder = 722;
constexpr UINT kSourcePlaceholderHover = 723;

// Three unchecked images then three checked ones, and the disabled pair
// (unchecked, checked), as the language tables give them.
struct ButtonImages {
  UINT normal, hover, pressed, checkedNormal, checkedHover, checkedPressed;
  // Zero means no disabled pair, and SetImages then leaves the button's disabled bitmaps as they
  // were.
  UINT disabled = 0, checkedDisabled = 0;
};

void SetImages(CBitButton& button, const ButtonImages& i) {
  button.SetBitmaps(i.normal, i.hover, i.pressed, i.checkedNormal, i.checkedHover, i.checkedPressed);
  if (i.disabled) button.SetDisabledBitmaps(i.disabled, i.checkedDisabled);
}

// A button whose checked look is its pressed image: normal, hover, pressed from `first`.
ButtonImages PressedChecks(UINT first) { return {first, first + 1, first + 2, first + 2, first + 2, first + 2}; }

}  // namespace

CInPutDlg::CInPutDlg(QWidget* parent) : CDialogWindow(parent), m_bands(BandConfig()) { setFocusPolicy(Qt::ClickFocus); }

CInPutDlg::~CInPutDlg() {
  // The global is cleared only while it still names this page, so another page that registered
  // later keeps its entry.
  if (g_pInPutDlg == this) g_pInPutDlg = nullptr;
  // The bands keep no pointer to faders that go with the page.
  if (!m_pKTVData) return;
  // Each input's ROW_COUNT EQ bands are detached from m_bands in turn; an input the model returns
  // as null is skipped by the loop condition.
  for (int input = 0; input < INPUT_COUNT; ++input) {
    CMusic_InData* music = m_pKTVData->GetMusicData(input);
    for (int i = 0; music && i < ROW_COUNT; ++i) m_bands.DetachFrom(music->GetEQBand(i));
  }
}

BOOL CInPutDlg::Create(QWidget* parent) { return CDialogWindow::Create(IDD, parent); }

void CInPutDlg::DoDataExchange() {
  // Bands bind first; mode and input buttons sit at consecutive ids from IDC_MODE and IDC_INPUT,
  // the bases OnCommand subtracts to get the index back.
  m_bands.Bind(*this);
  const std::pair<int, CWindow*> singles[] = {
      {IDC_HILEVEL_1WAY, &m_hiLevel1}, {IDC_HILEVEL_2WAY, &m_hiLevel2}, {IDC_GEQ_LABEL, &m_geqLabel},
      {IDC_EQ_MODE, &m_eqMode},        {IDC_RESET_EQ, &m_resetEq},      {IDC_ALL_BYPASS, &m_allBypass},
      {IDC_SOURCE, &m_source},         {IDC_INPUT_NAME, &m_inputName},  {IDC_GRAPH, &m_graph}};
  for (const auto& [id, control] : singles) BindControl(id, *control);
  for (int m = 0; m < MODE_COUNT; ++m) BindControl(IDC_MODE + m, m_modes[static_cast<size_t>(m)]);
  for (int i = 0; i < INPUT_COUNT; ++i) BindControl(IDC_INPUT + i, m_inputs[static_cast<size_t>(i)]);
}

BOOL CInPutDlg::OnInitDialog() {
  CDialogWindow::OnInitDialog();
  g_pInPutDlg = this;
  InitControls();
  m_bInitialised = true;
  return TRUE;
}

// ---- One-time set-up ------------------------------------------------------------------

void CInPutDlg::InitControls() {
  // Menu 173 holds the source items in its first popup.
  if (QMenu* menu = CreateMenuFromTemplate(IDR_SOURCE_MENU, g_bChinese != 0, this)) {
    QMenu* items = GetSubMenu(*menu, 0);
    // Without a first popup the whole menu serves; if no menu is built, m_pSourceMenu keeps its
    // earlier value.
    m_pSourceMenu = items ? items : menu;
  }
  m_source.SetFonts(&g_fontArial16Heavy, &g_fontArial16Heavy, &g_fontArial16Heavy);
  InitBands();
  m_geqLabel.SetDisabledBitmaps(kGeqLabelEn, kGeqLabelCn);
  m_source.SetBitmaps(kSourcePlaceholder, kSourcePlaceholderHover, kSourcePlaceholderHover);
  m_inputName.SetDisabledBitmaps(kInputNameEn, kInputNameEn);
  SetInputButtonImages();
  // The template geometry of each input button is recorded before ArrangeInputButtons runs, and
  // InputSlot hands these rects back later.
  for (int k = 0; k < INPUT_COUNT; ++k) m_inputSlots[static_cast<size_t>(k)] = InputButton(k).geometry();
  InitSelectorBar();
  ArrangeInputButtons();
}

void CInPutDlg::InitSelectorBar() {
  m_selector.Create(this);
  // SetOwner must follow Create: the bar's OnInitDialog resets its owner to null, and with no
  // owner a connector click posts nothing to this page.
  m_selector.SetOwner(this);
  // Placed at the fixed SELECTOR_X, SELECTOR_Y offset and sized to the bar's PanelSize().
  m_selector.setGeometry(QRect(QPoint(SELECTOR_X, SELECTOR_Y), m_selector.PanelSize()));
  m_selector.ShowWindow(SW_SHOW);
}

void CInPutDlg::SetKTVData(CKTV_Data* data) {
  m_pKTVData = data;
  // The graph is given this page as its notify window before it is attached, and starts on music
  // channel 0.
  m_graph.SetNotifyWnd(this);
  m_graph.Attach(data, 3);
  m_graph.ShowMusicChannel(0);
  m_graph.SetDrawMode(3);
}

CBitButton& CInPutDlg::InputButton(int input) {
  // Out-of-range indices clamp: InputButton(-1) returns input 0's button, and any index past the
  // end returns the last one.
  return m_inputs[static_cast<size_t>(std::clamp(input, 0, INPUT_COUNT - 1))];
}

CBitButton& CInPutDlg::ModeButton(int mode) {
  return m_modes[static_cast<size_t>(std::clamp(mode, 0, MODE_COUNT - 1))];
}

QRect CInPutDlg::InputSlot(int slot) const { return m_inputSlots[static_cast<size_t>(std::clamp(slot, 0, 5))]; }

// ---- Language ---------------------------------------------------------------------------

void CInPutDlg::SetLanguage() {
  // Images are set first; the GEQ label's check then picks its language image, the input name and
  // selector bar follow, and update() repaints the background BackgroundId picks.
  const bool chinese = g_bChinese != 0;
  SetLanguageImages(chinese);
  m_geqLabel.SetCheck(chinese ? TRUE : FALSE);
  UpdateInputImage();
  m_selector.RedrawButtons();
  update();
}

void CInPutDlg::SetLanguageImages(bool chinese) {
  // Each set reads normal, hover, pressed, checked normal, hover, pressed, then the disabled pair,
  // so Reset EQ's checked look repeats its unchecked one.
  SetImages(m_resetEq, chinese ? ButtonImages{7004, 7003, 7003, 7004, 7003, 7003, 7012, 7013}
                               : ButtonImages{359, 360, 360, 359, 360, 360, 7022, 7023});
  SetImages(m_allBypass, chinese ? ButtonImages{7000, 7005, 7005, 7002, 7001, 7001, 7010, 7011}
                                 : ButtonImages{8820, 8821, 8821, 8822, 8823, 8823, 7020, 7021});
  SetImages(m_eqMode, chinese ? ButtonImages{744, 747, 747, 746, 745, 745, 753, 755}
                              : ButtonImages{740, 743, 743, 742, 741, 741, 749, 751});
  for (int m = 0; m < MODE_COUNT; ++m) {
    // Three consecutive ids per mode from the language base: English mode 1 gets 682, 683 and 684,
    // and 684 is also its checked look.
    SetImages(ModeButton(m), PressedChecks(static_cast<UINT>((chinese ? 4420 : 679) + 3 * m)));
  }
  SetImages(m_hiLevel1, PressedChecks(chinese ? 3140 : 3150));
  SetImages(m_hiLevel2, PressedChecks(chinese ? 3143 : 3153));
  SetInputButtonImages();
  SetSourceImages(g_InputSourceTable.GetCurrentSource());
}

// The current input's button shows the flag look while the device's input flag is set.
void CInPutDlg::SetInputButtonImages() {
  const bool chinese = g_bChinese != 0;
  const bool flag = GetSysInputFlag() != FALSE;
  for (int i = 0; i < INPUT_COUNT; ++i) {
    const UINT base = static_cast<UINT>((chinese ? 8130 : 8100) + i);
    // Hover is base + 10 and pressed base + 20; English input 2 gets 8102, 8112, 8122 and a
    // checked look of 8212 while the flag is set, else 8122.
    const UINT checked = static_cast<UINT>(flag ? (chinese ? 8200 : 8210) + i : base + 20);
    InputButton(i).SetBitmaps(base, base + 10, base + 20, checked, checked, checked);
  }
}

void CInPutDlg::UpdateInputImage() {
  // An out-of-range current input leaves the name image as it was; both disabled slots take the
  // same id, so the check state never changes it.
  if (g_nCurInCh < 0 || g_nCurInCh >= INPUT_COUNT) return;
  const UINT id = static_cast<UINT>((g_bChinese ? kInputNameCn : kInputNameEn) + g_nCurInCh);
  m_inputName.SetDisabledBitmaps(id, id);
}

// ---- Painting and keys --------------------------------------------------------------------

int CInPutDlg::BackgroundId() const { return g_bChinese ? IDB_BACKGROUND_CN : IDB_BACKGROUND_EN; }

void CInPutDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(0, 0, CImageStore::Instance().Bitmap(BackgroundId()));
}

// The dialog manager never sees Return, Tab or Escape: Return and Tab move
// in the page's own order, Escape takes the focus, and the page never closes.
BOOL CInPutDlg::PreTranslateMessage(MSG* pMsg) {
  if (m_bands.PreTranslateKey(*pMsg)) return FALSE;
  return CDialogWindow::PreTranslateMessage(pMsg);
}

// ---- Notices ------------------------------------------------------------------------------

LRESULT CInPutDlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The bands see every message first, and one they claim is answered 0 before the switch.
  if (m_bands.OnMessage(msg, wParam, lParam)) return 0;
  switch (msg) {
    case WM_SELECT_INPUT_CH: OnSelectInputCh(static_cast<int>(lParam)); return 0;
    case WM_DEVICE_INPUT_CH: OnDeviceInputCh(static_cast<int>(lParam)); return 0;
    case WM_SYNC_INPUT_CH: OnSyncInputCh(wParam ? TRUE : FALSE, static_cast<int>(lParam)); return 0;
    case WM_EQGRAPH_CHANGED: OnEqGraphChanged(static_cast<int>(wParam), static_cast<int>(lParam)); return 0;
    case WM_EQGRAPH_FOCUS_BAND: OnEqGraphFocusBand(static_cast<int>(wParam), static_cast<int>(lParam)); return 0;
    case WM_CTRL_MOUSEMOVE: return 0;
    default: return CDialogWindow::OnMessage(msg, wParam, lParam);
  }
}

bool CInPutDlg::OnCommand(int id, UINT code) {
  // Routing order: the bands get first claim, then the input and mode id ranges, then source menu
  // items, then the single buttons; any other id goes to the base class.
  if (m_bands.OnCommand(id, code)) return true;
  if (id >= IDC_INPUT && id < IDC_INPUT + INPUT_COUNT) {
    OnInputButton(id - IDC_INPUT);
    return true;
  }
  if (id >= IDC_MODE && id < IDC_MODE + MODE_COUNT) {
    SelectInputMode(id - IDC_MODE);
    return true;
  }
  // The range includes ID_SOURCE_ITEM + INPUT_SOURCE_NONE, and the offset from ID_SOURCE_ITEM is
  // the source passed to SelectSource.
  if (id >= ID_SOURCE_ITEM && id <= ID_SOURCE_ITEM + INPUT_SOURCE_NONE) {
    SelectSource(id - ID_SOURCE_ITEM);
    return true;
  }
  switch (id) {
    case IDC_SOURCE: OnSourceButton(); return true;
    case IDC_HILEVEL_1WAY: OnHiLevel1Way(); return true;
    case IDC_HILEVEL_2WAY: OnHiLevel2Way(); return true;
    case IDC_ALL_BYPASS: OnAllBypass(); return true;
    case IDC_RESET_EQ: OnResetEQ(); return true;
    case IDC_EQ_MODE: OnEqMode(); return true;
    default: break;
  }
  return CDialogWindow::OnCommand(id, code);
}
