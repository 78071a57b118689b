// The output page's frame: its controls bound to template 136, their one-time
// set-up, the language, the background, the keys the page keeps from the
// dialog manager, the routing of its notices and the master group.
#include "pages/OutputDlg.h"
#include "pages/PageDoor.h"

#include "controls/NumFieldFormat.h"
#include "controls/ControlStyle.h"
#include "controls/KeyColourMask.h"
#include "model/DataDefine.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/ShellGlobals.h"
#include "platform/Messages.h"
#include "platform/qt/ImageStore.h"
#include "platform/qt/InputMessage.h"
#include "platform/qt/WindowStyles.h"
#include "shell/SharedObjects.h"
#include "model/LangText.h"

#include <QMouseEvent>
#include <QPainter>

using namespace OutputDlgIds;

namespace {

// ShowInputChannel ignores any channel outside 0 to 5, one image per channel from each language's
// base.
constexpr int kInputCount = 6;

// Both tables list the three filter types in the same order. FillTypeList adds entry t from each,
// so a list index is the same type in either language.
const char* const kCutTypesCn[] = {"宁克", "贝塞尔", "巴特沃斯"};
const char* const kCutTypesEn[] = {"Link_Ril", "Bessel", "Butter_W"};

// Three unchecked images then three checked ones, as the language tables give them.
struct ButtonImages {
  UINT normal, hover, pressed, checkedNormal, checkedHover, checkedPressed;
};

// Six images one after another from `first`.
ButtonImages Six(UINT first) { return {first, first + 1, first + 2, first + 3, first + 4, first + 5}; }

// For a CBitButton the three unchecked faces come first.
void SetImages(CBitButton& button, const ButtonImages& i) {
  button.SetBitmaps(i.normal, i.hover, i.pressed, i.checkedNormal, i.checkedHover, i.checkedPressed);
}

void SetImages(CXPButton& button, const ButtonImages& i) {
  // For a CXPButton the checked three are passed first and the unchecked three after, the reverse
  // of the CBitButton overload.
  button.SetBitmaps(i.checkedNormal, i.checkedHover, i.checkedPressed, i.normal, i.hover, i.pressed);
}

}  // namespace

// The band group and the diagram are built from their configs here. ClickFocus lets a click on the
// page take the focus, which mousePressEvent relies on.
COutputDlg::COutputDlg(QWidget* parent) : CDialogWindow(parent), m_bands(BandConfig()), m_diagram(DiagramConfig()) {
  setFocusPolicy(Qt::ClickFocus);
}

COutputDlg::~COutputDlg() {
  // The bands keep no pointer to faders that go with the page.
  if (!m_pKTVData) return;
  for (int out = 0; out < OUT_CHANNEL_COUNT; ++out) {
    CKTV_OutData* output = m_pKTVData->GetOutData(out);
    // For each output the model has, each of its ROW_COUNT bands is detached. Outputs it lacks are
    // skipped by the loop condition.
    for (int i = 0; output && i < ROW_COUNT; ++i) m_bands.DetachFrom(output->GetEQBand(i));
  }
}

BOOL COutputDlg::Create(QWidget* parent) { return CDialogWindow::Create(IDD, parent); }

void COutputDlg::DoDataExchange() {
  // The bands and the diagram bind their own controls. The table below binds the page's single
  // controls in one loop.
  m_bands.Bind(*this);
  m_diagram.Bind(*this);
  const std::pair<int, CWindow*> singles[] = {{IDC_VEHICLE, &m_vehicle},
                                              {IDC_GRAPH, &m_graph},
                                              {IDC_MAP_LOCK, &m_mapLock},
                                              {IDC_LINK_LR, &m_linkLR},
                                              {IDC_MAP_RESET, &m_mapReset},
                                              {IDC_MAP_LOAD, &m_mapLoad},
                                              {IDC_MAP_SAVE, &m_mapSave},
                                              {IDC_LINK_MARK, &m_linkMarks[0]},
                                              {IDC_LINK_MARK + 1, &m_linkMarks[1]},
                                              {IDC_LINK_MARK + 2, &m_linkMarks[2]},
                                              {IDC_GROUP_MARK, &m_groupMark},
                                              {IDC_ALL_BYPASS, &m_allBypass},
                                              {IDC_EQ_MODE, &m_eqMode},
                                              {IDC_RESET_EQ, &m_resetEq},
                                              {IDC_GEQ_LABELS, &m_geqLabels},
                                              {IDC_HP_TYPE, &m_hpType},
                                              {IDC_LP_TYPE, &m_lpType},
                                              {IDC_HP_SLOPE, &m_hpSlope},
                                              {IDC_LP_SLOPE, &m_lpSlope},
                                              {IDC_HP_FREQ, &m_hpFreq},
                                              {IDC_LP_FREQ, &m_lpFreq},
                                              {IDC_HP_SPIN, &m_hpSpin},
                                              {IDC_LP_SPIN, &m_lpSpin},
                                              {IDC_FIRST_PEAK, &m_firstPeak},
                                              {IDC_FIRST_SHELF, &m_firstShelf},
                                              {IDC_LAST_PEAK, &m_lastPeak},
                                              {IDC_LAST_SHELF, &m_lastShelf},
                                              {IDC_FIRST_SLOPE, &m_firstSlope},
                                              {IDC_SLOPE8, &m_slope8},
                                              {IDC_LAST_SLOPE, &m_lastSlope},
                                              {IDC_MASTER_FADER, &m_masterFader},
                                              {IDC_MASTER_EDIT, &m_masterEdit},
                                              {IDC_MASTER_SPIN, &m_masterSpin},
                                              {IDC_MASTER_ON, &m_masterOn},
                                              {IDC_PHASE, &m_phase},
                                              {IDC_PHASE_MARK, &m_phaseMark},
                                              {IDC_PHASE_MARK_INVERTED, &m_phaseMarkInverted},
                                              {IDC_INPUT_SHOWN, &m_inputShown},
                                              {IDC_LEVEL_PAGE, &m_levelPage}};
  for (const auto& [id, control] : singles) BindControl(id, *control);
}

BOOL COutputDlg::OnInitDialog() {
  CDialogWindow::OnInitDialog();
  InitControls();
  m_bInitialised = true;
  // When the shared map-lock flag is already set at creation, the lock's button is checked and
  // ApplyMapLock runs at once.
  if (g_bMapLock) {
    m_mapLock.SetCheck(TRUE);
    ApplyMapLock();
  }
  return TRUE;
}

// ---- One-time set-up ------------------------------------------------------------------

void COutputDlg::InitControls() {
  InitMasterGroup();
  InitCutFilterControls();
  InitEdgeBandControls();
  InitBands();
  InitDiagram();
  InitStrips();
  InitMapButtons();
  m_geqLabels.SetDisabledBitmaps(IDB_GEQ_LABELS_EN, IDB_GEQ_LABELS_CN);
  m_phaseMark.SetDisabledBitmaps(IDB_PHASE_MARK, IDB_PHASE_MARK);
  m_phaseMarkInverted.SetDisabledBitmaps(IDB_PHASE_MARK_INVERTED, IDB_PHASE_MARK_INVERTED);
}

void COutputDlg::InitMasterGroup() {
  // The master field and spin run from 0 to MASTER_MAX, displayed with MASTER_DB_OFFSET added as
  // set up by SetUpNumField.
  SetUpNumField(m_masterEdit, m_masterSpin, {25, 0, MASTER_MAX, 1.0, MASTER_DB_OFFSET, "", 6});
  m_masterEdit.setFont(g_fontArial14A);
  // Field and fader are made buddies both ways (SetBuddyEdit below), so a change to either shows
  // in the other.
  m_masterEdit.SetBuddySlider(&m_masterFader);
  m_masterOn.EnableMoveNotify(TRUE);
  m_masterFader.SetChannelBitmaps(IDB_MASTER_CHANNEL, IDB_MASTER_CHANNEL, FALSE, CLR_KEY_FROM_PIXEL, 0, 0);
  m_masterFader.SetThumbBitmaps(IDB_MASTER_THUMB, IDB_MASTER_THUMB_ACTIVE, TRUE, CLR_KEY_FROM_PIXEL, 0, 0);
  m_masterFader.SetRange(0, MASTER_MAX, FALSE);
  m_masterFader.SetMargin(25, 0, 1, 2);
  m_masterFader.SetBuddyEdit(&m_masterEdit);
  m_masterFader.EnableMoveNotify(TRUE);
}

void COutputDlg::InitCutFilterControls() {
  // Each type list gets its images, text that follows its enable state, and a drop list that
  // notifies the page with its own id. It is then filled in the language in force.
  const std::pair<CComBoxBtn*, UINT> types[] = {{&m_hpType, IDN_HP_TYPE}, {&m_lpType, IDN_LP_TYPE}};
  for (const auto& [list, notifyId] : types) {
    list->SetBitmaps(IDB_CUT_LIST, IDB_CUT_LIST_HOVER);
    list->SetDisabledBitmap(IDB_CUT_LIST_DISABLED);
    list->SetSyncTextOnEnable(TRUE);
    list->CreateDropList(this, notifyId);
    FillTypeList(*list);
  }
  const std::pair<CComBoxBtn*, UINT> slopes[] = {{&m_hpSlope, IDN_HP_SLOPE}, {&m_lpSlope, IDN_LP_SLOPE}};
  for (const auto& [list, notifyId] : slopes) {
    list->SetBitmaps(IDB_CUT_LIST, IDB_CUT_LIST_HOVER);
    list->CreateDropList(this, notifyId);
    FillCutSlopeList(*list);
  }
  // All four cut-filter lists report moves and share a font.
  for (CComBoxBtn* list : {&m_hpType, &m_lpType, &m_hpSlope, &m_lpSlope}) {
    list->EnableMoveNotify(TRUE);
    list->SetFonts(&g_fontArial14A, &g_fontArial14A);
  }
  const std::pair<CNumEdit*, CNumSpin*> fields[] = {{&m_hpFreq, &m_hpSpin}, {&m_lpFreq, &m_lpSpin}};
  // Each frequency spin drives its field, runs from 20 to 20000, and the field takes at most 7
  // characters.
  for (const auto& [edit, spin] : fields) {
    spin->SetBuddy(edit);
    edit->SetMode(8);
    spin->SetRange(20, 20000);
    edit->setFont(g_fontArial14A);
    edit->LimitText(7);
  }
}

void COutputDlg::InitEdgeBandControls() {
  // Checked, a shape button shows its pressed face.
  const auto shape = [](CBitButton& button, UINT first) {
    button.SetBitmaps(first, first + 1, first + 2, first + 2, first + 2, first + 2);
  };
  // Both edge bands share the peak faces; the first band's shelf button uses the low-shelf faces,
  // the last band's the high-shelf faces.
  shape(m_firstPeak, IDB_PEAK);
  shape(m_lastPeak, IDB_PEAK);
  shape(m_firstShelf, IDB_LOW_SHELF);
  shape(m_lastShelf, IDB_HIGH_SHELF);
  const std::pair<CComBoxBtn*, UINT> lists[] = {
      {&m_firstSlope, IDN_FIRST_SLOPE}, {&m_slope8, IDN_SLOPE8}, {&m_lastSlope, IDN_LAST_SLOPE}};
  // Each of the three slope lists holds two items, "6dB" at index 0 and "12dB" at index 1, centred
  // in the font set here.
  for (const auto& [list, notifyId] : lists) {
    list->SetBitmaps(IDB_SLOPE_LIST, IDB_SLOPE_LIST_HOVER);
    list->CreateDropList(this, notifyId);
    list->SetTextLayout(2, 10, DT_CENTER);
    list->SetFonts(&g_fontArial14B, &g_fontArial14B);
    list->AddItem("6dB");
    list->AddItem("12dB");
    list->EnableMoveNotify(TRUE);
  }
}

void COutputDlg::FillTypeList(CComBoxBtn& list) {
  // The selected index is kept across the refill, so a language switch changes only the text. With
  // no selection (-1) the list stays unselected.
  const int kept = list.GetCurSel();
  list.ResetItems();
  for (int t = 0; t < 3; ++t) list.AddItem(LangText(Zh(kCutTypesCn[t]), En(kCutTypesEn[t])));
  if (kept >= 0) list.SetCurSel(kept);
}

void COutputDlg::SetKTVData(CKTV_Data* data) {
  m_pKTVData = data;
  m_diagram.SetKTVData(data);
  // The graph is then attached to the model and starts on output 0.
  SetStripsData(data);
  m_graph.SetNotifyWnd(this);
  m_graph.SetLinkBitmap(IDB_GRAPH_LINK, IDB_GRAPH_LINK_GROUP);
  m_graph.Attach(data, 4);
  m_graph.ShowOutputChannel(0);
  m_graph.SetDrawMode(4);
}

// ---- Language ---------------------------------------------------------------------------

void COutputDlg::SetLanguage() {
  const bool chinese = g_bChinese != 0;
  SetLanguageImages(chinese);
  FillTypeList(m_hpType);
  FillTypeList(m_lpType);
  // The slope lists keep their selection by the model's slope.
  if (m_pOutData) {
    LoadCutFilter(true);
    LoadCutFilter(false);
  }
  m_geqLabels.SetCheck(chinese ? TRUE : FALSE);
  m_diagram.SetLanguage();
  SetMapImages(chinese);
  // The strips' role menu speaks the language too.
  CreateRoleMenu();
  for (COutRoute_Dlg& strip : m_strips) strip.SetLanguage();
  ShowCurrentInputChannel();
  // The number fields redraw their text in the new language.
  for (CNumEdit* edit : {&m_masterEdit, &m_hpFreq, &m_lpFreq}) edit->RefreshText();
  update();
}

void COutputDlg::SetLanguageImages(bool chinese) {
  // The master button's faces are the same in both languages.
  SetImages(m_masterOn, {IDB_MASTER_OFF, IDB_MASTER_OFF + 1, IDB_MASTER_OFF + 2, IDB_MASTER_ON, IDB_MASTER_ON + 1,
                         IDB_MASTER_ON + 2});
  SetImages(m_phase, Six(chinese ? IDB_PHASE_CN : IDB_PHASE_EN));
  const UINT level = chinese ? IDB_LEVEL_PAGE_CN : IDB_LEVEL_PAGE_EN;
  // The level-page button shows the same faces whether or not it is checked.
  SetImages(m_levelPage, {level, level + 1, level + 2, level, level + 1, level + 2});
  const UINT reset = chinese ? IDB_RESET_EQ_CN : IDB_RESET_EQ_EN;
  const UINT resetHover = chinese ? IDB_RESET_EQ_HOVER_CN : IDB_RESET_EQ_HOVER_EN;
  // The reset button uses its hover face for both hover and pressed, checked or not.
  SetImages(m_resetEq, {reset, resetHover, resetHover, reset, resetHover, resetHover});
  SetImages(m_allBypass,
            chinese ? ButtonImages{IDB_ALL_BYPASS_CN, IDB_ALL_BYPASS_HOVER_CN, IDB_ALL_BYPASS_HOVER_CN,
                                   IDB_ALL_BYPASS_ON_CN, IDB_ALL_BYPASS_ON_HOVER_CN, IDB_ALL_BYPASS_ON_HOVER_CN}
                    : ButtonImages{IDB_ALL_BYPASS_EN, IDB_ALL_BYPASS_HOVER_EN, IDB_ALL_BYPASS_HOVER_EN,
                                   IDB_ALL_BYPASS_ON_EN, IDB_ALL_BYPASS_ON_HOVER_EN, IDB_ALL_BYPASS_ON_HOVER_EN});
  SetImages(m_eqMode, chinese ? ButtonImages{IDB_EQ_MODE_PEQ_CN, IDB_EQ_MODE_HOVER_CN, IDB_EQ_MODE_PRESSED_CN,
                                             IDB_EQ_MODE_GEQ_CN, IDB_EQ_MODE_GEQ_HOVER_CN, IDB_EQ_MODE_GEQ_HOVER_CN}
                              : ButtonImages{IDB_EQ_MODE_PEQ_EN, IDB_EQ_MODE_HOVER_EN, IDB_EQ_MODE_PRESSED_EN,
                                             IDB_EQ_MODE_GEQ_EN, IDB_EQ_MODE_GEQ_HOVER_EN, IDB_EQ_MODE_GEQ_HOVER_EN});
}

void COutputDlg::ShowInputChannel(int nChannel) {
  // A channel outside 0 to 5 is ignored and the shown image stays as it was.
  if (nChannel < 0 || nChannel >= kInputCount) return;
  // The image is the language's base plus the channel: channel 2 shows the third image of that
  // language's set.
  const UINT id = (g_bChinese ? IDB_INPUT_SHOWN_CN : IDB_INPUT_SHOWN_EN) + static_cast<UINT>(nChannel);
  // The image is set as both disabled faces, so it shows whatever the button's state.
  m_inputShown.SetDisabledBitmaps(id, id);
  m_inputShown.update();
}

void COutputDlg::ShowCurrentInputChannel() { ShowInputChannel(g_nCurInCh); }

// ---- Painting and keys --------------------------------------------------------------------

int COutputDlg::BackgroundId() const {
  // The background depends on the language and on whether eight bands are shown; any other band
  // count uses the plain page.
  const bool eight = BandCount() == 8;
  if (g_bChinese) return static_cast<int>(eight ? IDB_PAGE_CN_8 : IDB_PAGE_CN);
  return static_cast<int>(eight ? IDB_PAGE_EN_8 : IDB_PAGE_EN);
}

void COutputDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(0, 0, CImageStore::Instance().Bitmap(BackgroundId()));
}

void COutputDlg::mousePressEvent(QMouseEvent* event) {
  // A click on the page's ground ends any edit: the field commits its text.
  SetFocus();
  CDialogWindow::mousePressEvent(event);
}

// The dialog manager never sees Return, Tab or Escape: Return and Tab move
// in the page's own order, Escape takes the focus, and the page never closes.
BOOL COutputDlg::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_LBUTTONDOWN) {
    // A left click on any child takes the focus to the page. The click itself is not consumed.
    if (pMsg->hwnd != this) SetFocus();
    return FALSE;
  }
  // Tab or Return while no field has focus jumps to the first delay field, and the key is
  // consumed.
  if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_TAB || pMsg->wParam == VK_RETURN) && !IsEditFocused()) {
    FocusFirstDelayEdit();
    return TRUE;
  }
  // Other keys are offered to the bands first, then to the base handling.
  if (m_bands.PreTranslateKey(*pMsg)) return FALSE;
  return CDialogWindow::PreTranslateMessage(pMsg);
}

// ---- Notices ------------------------------------------------------------------------------

LRESULT COutputDlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The bands, then the diagram, then the page's own cases: the first to claim a notice ends the
  // routing.
  if (m_bands.OnMessage(msg, wParam, lParam)) return 0;
  if (m_diagram.OnMessage(msg, wParam, lParam)) return 0;
  switch (msg) {
    case WM_DROPLIST_SELECT: return OnDropListSelect(wParam, lParam);
    case WM_SLIDER_MOVING:
    case WM_SLIDER_MOVED:
      if (static_cast<int>(wParam) == IDC_MASTER_FADER) OnMasterFaderMoved(msg == WM_SLIDER_MOVED);
      return 0;
    case WM_STRIP_SELECT: return SelectChannel(wParam, lParam);
    case WM_STRIP_ROLE: return OnStripRole(wParam, lParam);
    case WM_STRIP_PASTE: return OnStripPaste(wParam, lParam);
    case WM_TOGGLE_OUTPUT_ON: return OnToggleOutputOn(wParam);
    case WM_EQGRAPH_CHANGED: OnEqGraphChanged(static_cast<int>(wParam)); return 0;
    case WM_EQGRAPH_KILLFOCUS:
    // These two notices are taken and ignored.
    case WM_CTRL_MOUSEMOVE: return 0;
    default: return CDialogWindow::OnMessage(msg, wParam, lParam);
  }
}

// The output's strip shows the new state once the page has strips; the
// sync pass sends it (the setter stamps it).
LRESULT COutputDlg::OnToggleOutputOn(WPARAM output) {
  // WPARAM is unsigned, so a negative index passed in becomes huge and also fails this test.
  if (!m_pKTVData || output >= static_cast<WPARAM>(OUT_CHANNEL_COUNT)) return 0;
  CKTV_OutData* out = m_pKTVData->GetOutData(static_cast<int>(output));
  // When refused, the model is untouched and the strip below redraws the unchanged state.
  if (out && MayEditChannel(m_pServices)) out->SetOn(out->GetOn() ? 0 : 1);
  m_strips[output].RefreshOn();
  return 0;
}

bool COutputDlg::OnCommand(int id, UINT code) {
  // Commands follow the same order as notices: bands, diagram, then the page's own ids.
  if (m_bands.OnCommand(id, code)) return true;
  if (m_diagram.OnCommand(id, code)) return true;
  switch (id) {
    case IDC_ALL_BYPASS: OnAllBypass(); return true;
    case IDC_EQ_MODE: OnEqMode(); return true;
    case IDC_RESET_EQ: OnResetEq(); return true;
    case IDC_HP_FREQ:
    case IDC_HP_SPIN: OnCutFreq(true); return true;
    case IDC_LP_FREQ:
    case IDC_LP_SPIN: OnCutFreq(false); return true;
    case IDC_FIRST_PEAK: OnFirstBandPeaking(); return true;
    case IDC_FIRST_SHELF: OnFirstBandShelf(); return true;
    case IDC_LAST_PEAK: OnLastBandPeaking(); return true;
    case IDC_LAST_SHELF: OnLastBandShelf(); return true;
    case IDC_MASTER_ON: OnMasterOn(); return true;
    case IDC_MASTER_EDIT:
    case IDC_MASTER_SPIN: OnMasterLevelEdit(); return true;
    case IDC_PHASE: OnPhase(); return true;
    case IDC_LEVEL_PAGE: OnShowLevelPage(); return true;
    case IDC_MAP_LOCK: OnMapLock(); return true;
    case IDC_LINK_LR: OnLinkLR(); return true;
    case IDC_MAP_RESET: OnResetMap(); return true;
    case IDC_MAP_LOAD: OnLoadMap(); return true;
    case IDC_MAP_SAVE: OnSaveMap(); return true;
    default: break;
  }
  return CDialogWindow::OnCommand(id, code);
}

// ---- Master group -------------------------------------------------------------------------
// The master word takes the device's whole range (0 OFF ... 66, shown as
// word - 60 dB), so whatever the device, a file or the level/delay page left
// there shows without a question.

void COutputDlg::RefreshMasterLevel() {
  // The clamp is for display only. The model keeps a level outside 0 to MASTER_MAX until the user
  // edits it.
  const int level = std::clamp(GetMasterLevel(), 0, MASTER_MAX);
  m_masterSpin.SetPos(level);
  m_masterFader.SetValue(level);
  m_masterOn.SetCheck(GetMasterOn() ? TRUE : FALSE);
}

// The fader is the one source of the new level. The field's path copies the spin into the fader
// before calling this.
void COutputDlg::ApplyMasterFader() {
  const int level = m_masterFader.GetValue();
  // An unchanged level writes nothing and sets no pending flag.
  if (level == GetMasterLevel()) return;
  SetMasterLevel(level);
  // Any change of level switches a master that is off back on.
  if (!GetMasterOn()) {
    SetMasterOn(TRUE);
    m_masterOn.SetCheck(TRUE);
  }
  m_masterSpin.SetPos(level);
  SetMasterPending();
}

void COutputDlg::OnMasterFaderMoved(bool released) {
  ApplyMasterFader();
  if (released) m_masterEdit.SetFocus();
}

void COutputDlg::OnMasterLevelEdit() {
  // The spin's position goes into the fader first, so ApplyMasterFader reads the edited level from
  // there.
  m_masterFader.SetValue(m_masterSpin.GetPos());
  ApplyMasterFader();
}

void COutputDlg::OnMasterOn() {
  // The new state is the opposite of what the button shows, not of the model's value.
  const BOOL on = m_masterOn.GetCheck() ? FALSE : TRUE;
  SetMasterOn(on);
  SetMasterPending();
  m_masterOn.SetCheck(on);
}

void COutputDlg::SetMasterPending() {
  // With no services, nothing is marked pending.
  if (m_pServices) m_pServices->SetMasterPending(TRUE);
}
