// The Volume page's frame: its controls bound to template 522, their one-time
// set-up, the language, the background, the keys the page keeps from the
// dialog manager and the routing of its notices.
#include "pages/Level_Delay_Dlg.h"

#include "controls/NumFieldFormat.h"
#include "controls/KeyColourMask.h"
#include "model/DataDefine.h"
#include "model/KTV_Data.h"
#include "model/ShellGlobals.h"
#include "pages/PageTargets.h"
#include "platform/Messages.h"
#include "platform/qt/ImageStore.h"
#include "platform/qt/InputMessage.h"
#include "platform/qt/WindowStyles.h"
#include "shell/SharedObjects.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// Output switch faces: off (normal, hover, pressed), then on; disabled off and on.
constexpr UINT kOnImages[6] = {529, 530, 531, 526, 527, 528};
constexpr UINT kOnDisabled = 4376;
constexpr UINT kOnDisabledChecked = 4377;
// Faders: channel, thumb and the thumb while the fader is active, with the
// margins that put the thumb on the channel's slot.
constexpr UINT kMasterChannel = 357, kMasterThumb = 358;
constexpr UINT kMusicChannel = 388, kMusicThumb = 387;
constexpr UINT kOutputChannel = 539, kOutputThumb = 538;
constexpr UINT kActiveThumb = 282;
constexpr int kLevelTextLimit = 6;
// Display modes of the level fields.
constexpr int kModeLevel = 23;   // one decimal, dB, OFF at 0
constexpr int kModeMaster = 25;  // whole dB, OFF at the minimum

// The fader gets the same max as its paired field, so a fader step and a level code match one to
// one.
void SetUpFader(CBitmapSlider& fader, UINT channel, UINT thumb, int max) {
  fader.SetChannelBitmaps(channel, channel, FALSE, CLR_KEY_FROM_PIXEL, 0, 0);
  fader.SetThumbBitmaps(thumb, kActiveThumb, TRUE, CLR_KEY_FROM_PIXEL, 0, 0);
  fader.SetRange(0, max, FALSE);
  fader.EnableMoveNotify(TRUE);
}

// A level field with its hidden spin and its fader.
void SetUpLevelField(CNumEdit& edit, CNumSpin& spin, CBitmapSlider& fader, double scale, int mode, int max) {
  SetUpNumField(edit, spin, {mode, 0, max, scale, CLevel_Delay_Dlg::MASTER_DB_OFFSET, "", kLevelTextLimit});
  edit.setFont(g_fontArial14B);
  edit.SetBuddySlider(&fader);
  fader.SetBuddyEdit(&edit);
}

}  // namespace

// The diagram is built from DiagramConfig() in the initialiser list, so its position buttons and
// unit images are set before DoDataExchange binds it. ClickFocus lets the page itself hold the
// focus, which mousePressEvent and Escape hand to it to take the focus off a field.
CLevel_Delay_Dlg::CLevel_Delay_Dlg(QWidget* parent) : CDialogWindow(parent), m_diagram(DiagramConfig()) {
  setFocusPolicy(Qt::ClickFocus);
}

// The global is cleared only while it still names this page, so a page registered later keeps its
// entry.
CLevel_Delay_Dlg::~CLevel_Delay_Dlg() {
  if (g_pLevelDelayDlg == this) g_pLevelDelayDlg = nullptr;
}

BOOL CLevel_Delay_Dlg::Create(QWidget* parent) { return CDialogWindow::Create(IDD, parent); }

// Each column's ids are its base plus the input (0-5) or output (0-7), matching the bases in the
// header; the diagram binds its own delay fields and position buttons.
void CLevel_Delay_Dlg::DoDataExchange() {
  for (int i = 0; i < INPUT_COUNT; ++i) {
    BindControl(IDC_MUSIC_EDIT + i, m_musicEdit[i]);
    BindControl(IDC_MUSIC_SPIN + i, m_musicSpin[i]);
    BindControl(IDC_MUSIC_FADER + i, m_musicFader[i]);
    BindControl(IDC_INPUT_BUTTON + i, m_inputButton[i]);
  }
  BindControl(IDC_SPARE_SPIN, m_spareSpin);
  for (int o = 0; o < OUTPUT_COUNT; ++o) {
    BindControl(IDC_OUT_EDIT + o, m_outEdit[o]);
    BindControl(IDC_OUT_SPIN + o, m_outSpin[o]);
    BindControl(IDC_OUT_FADER + o, m_outFader[o]);
    BindControl(IDC_OUT_ON + o, m_outOn[o]);
    BindControl(IDC_OUT_PHASE + o, m_outPhase[o]);
    BindControl(IDC_LAMP + o, m_lamps[o]);
    BindControl(IDC_ROLE_LABEL + o, m_roleLabel[o]);
    BindControl(IDC_PLACEHOLDER + o, m_placeholder[o]);
  }
  BindControl(IDC_MASTER_EDIT, m_masterEdit);
  BindControl(IDC_MASTER_SPIN, m_masterSpin);
  BindControl(IDC_MASTER_FADER, m_masterFader);
  BindControl(IDC_MASTER_ON, m_masterOn);
  BindControl(IDC_LR_LINK, m_linkLR);
  BindControl(IDC_VEHICLE, m_vehicle);
  m_diagram.Bind(*this);
}

// The global is set before the controls are set up, and m_bInitialised only after, so SetLanguage
// does nothing until every control has its format and images. The master field is the first entry
// of the focus ring.
BOOL CLevel_Delay_Dlg::OnInitDialog() {
  CDialogWindow::OnInitDialog();
  g_pLevelDelayDlg = this;
  InitControls();
  ClearOutputLamps();
  m_bInitialised = true;
  m_masterEdit.SetFocus();
  return TRUE;
}

// ---- One-time set-up ------------------------------------------------------------------

void CLevel_Delay_Dlg::InitControls() {
  // The link mark is a still picture, drawn through its disabled images, and starts hidden.
  m_linkLR.ShowWindow(SW_HIDE);
  m_linkLR.SetDisabledBitmaps(IDB_LR_LINK, IDB_LR_LINK);
  InitMaster();
  for (int i = 0; i < INPUT_COUNT; ++i) InitMusicColumn(i);
  for (int o = 0; o < OUTPUT_COUNT; ++o) InitOutputColumn(o);
  SetInputButtonImages();
  SetMasterOnImages();
  SetPhaseImages();
  InitDiagram();
}

void CLevel_Delay_Dlg::InitMaster() {
  // The master field uses whole-dB steps (scale 1.0) over 0-66, unlike the 0.1 dB steps of the
  // music and output fields.
  SetUpLevelField(m_masterEdit, m_masterSpin, m_masterFader, 1.0, kModeMaster, MASTER_MAX);
  m_masterOn.EnableMoveNotify(TRUE);
  SetUpFader(m_masterFader, kMasterChannel, kMasterThumb, MASTER_MAX);
  m_masterFader.SetMargin(25, 0, 1, 2);
}

void CLevel_Delay_Dlg::InitMusicColumn(int i) {
  SetUpLevelField(m_musicEdit[i], m_musicSpin[i], m_musicFader[i], 0.1, kModeLevel, LEVEL_MAX);
  SetUpFader(m_musicFader[i], kMusicChannel, kMusicThumb, LEVEL_MAX);
  m_musicFader[i].SetMargin(38, 0, 1, 2);
  m_inputButton[i].EnableMoveNotify(TRUE);
}

void CLevel_Delay_Dlg::InitOutputColumn(int o) {
  SetUpLevelField(m_outEdit[o], m_outSpin[o], m_outFader[o], 0.1, kModeLevel, LEVEL_MAX);
  SetUpFader(m_outFader[o], kOutputChannel, kOutputThumb, LEVEL_MAX);
  m_outFader[o].SetMargin(35, 4, 1, 4);
  CBitButton& on = m_outOn[o];
  // Faces go in the order of kOnImages: off normal, hover, pressed, then on normal, hover,
  // pressed.
  on.SetBitmaps(kOnImages[0], kOnImages[1], kOnImages[2], kOnImages[3], kOnImages[4], kOnImages[5]);
  on.SetDisabledBitmaps(kOnDisabled, kOnDisabledChecked);
  on.EnableMoveNotify(TRUE);
  m_outPhase[o].EnableMoveNotify(TRUE);
  m_lamps[o].RecalcLayout();
  m_placeholder[o].SetDisabledBitmaps(IDB_ROLE_EN, IDB_ROLE_EN);
}

// ---- Language ---------------------------------------------------------------------------

void CLevel_Delay_Dlg::SetLanguage() {
  // A call before OnInitDialog has finished is ignored; the set-up there puts on the same images.
  if (!m_bInitialised) return;
  m_masterEdit.RefreshText();
  for (CNumEdit& edit : m_musicEdit) edit.RefreshText();
  for (CNumEdit& edit : m_outEdit) edit.RefreshText();
  SetInputButtonImages();
  SetMasterOnImages();
  SetPhaseImages();
  // Each output's label is looked up again from its role, because the label images differ by
  // language.
  for (int o = 0; o < OUTPUT_COUNT; ++o) SetRoleLabel(o, SpkRoleOf(o));
  m_diagram.SetLanguage();
  update();
}

void CLevel_Delay_Dlg::SetMasterOnImages() {
  // The six faces are consecutive ids from the language's base: three unchecked, then three
  // checked.
  const UINT n = g_bChinese ? IDB_MASTER_ON_CN : IDB_MASTER_ON_EN;
  m_masterOn.SetBitmaps(n, n + 1, n + 2, n + 3, n + 4, n + 5);
}

void CLevel_Delay_Dlg::SetPhaseImages() {
  const UINT n = g_bChinese ? IDB_PHASE_CN : IDB_PHASE_EN;
  const UINT disabled = g_bChinese ? IDB_PHASE_DISABLED_CN : IDB_PHASE_DISABLED_EN;
  for (CBitButton& phase : m_outPhase) {
    phase.SetBitmaps(n, n + 1, n + 2, n + 3, n + 4, n + 5);
    phase.SetDisabledBitmaps(disabled, disabled + 1);
  }
}

// The label names the output's role; a role the device cannot have shows
// the empty label, as no role does.
void CLevel_Delay_Dlg::SetRoleLabel(int output, int role) {
  const UINT base = g_bChinese ? IDB_ROLE_CN : IDB_ROLE_EN;
  // Example: role 3 in English gives image 4203. A role IsValidRole refuses falls back to
  // SPK_ROLE_NONE, the empty label. The output index is clamped to 0-7 by Output().
  const UINT image = base + static_cast<UINT>(IsValidRole(role) ? role : SPK_ROLE_NONE);
  m_roleLabel[Output(output)].SetDisabledBitmaps(image, image);
}

// ---- Painting and keys --------------------------------------------------------------------

int CLevel_Delay_Dlg::BackgroundId() const { return g_bChinese ? IDB_BACKGROUND_CN : IDB_BACKGROUND_EN; }

void CLevel_Delay_Dlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The English image's size is used for either language, so the Chinese background is drawn
  // scaled into the same rectangle.
  const QSize size = CImageStore::Instance().Size(IDB_BACKGROUND_EN);
  painter.drawPixmap(QRect(QPoint(0, 0), size), CImageStore::Instance().Bitmap(BackgroundId()));
}

void CLevel_Delay_Dlg::mousePressEvent(QMouseEvent* event) {
  // A click on the page's ground ends any edit: the field commits its text.
  SetFocus();
  CDialogWindow::mousePressEvent(event);
}

// The dialog manager never sees Return, Tab or Escape: Return and Tab walk
// the page's ring from a field, Escape takes the focus, the page never closes.
BOOL CLevel_Delay_Dlg::PreTranslateMessage(MSG* pMsg) {
  // Only key presses are filtered; every other message takes the normal path.
  if (pMsg->message != WM_KEYDOWN) return CDialogWindow::PreTranslateMessage(pMsg);
  const int field = FocusedFieldId();
  switch (pMsg->wParam) {
    case VK_RETURN:
    case VK_TAB: {
      // With no level or delay field focused, the dialog's own next-control step runs instead of
      // the ring.
      if (!field) {
        NextDlgCtrl();
        return TRUE;
      }
      // Only Tab can step backwards, with Backtab or Shift; Return always steps forward. The step
      // is posted, so it runs after this key is finished, and OnEditMove maps VK_LEFT to the
      // previous field and VK_RIGHT to the next.
      const bool back =
          pMsg->wParam == VK_TAB && (pMsg->qtKey == Qt::Key_Backtab || (pMsg->modifiers & Qt::ShiftModifier));
      Post(WM_EDIT_MOVE, static_cast<WPARAM>(field), back ? VK_LEFT : VK_RIGHT);
      return TRUE;
    }
    // Taking the focus onto the page makes the focused field lose it.
    case VK_ESCAPE: SetFocus(); return TRUE;
    default: return CDialogWindow::PreTranslateMessage(pMsg);
  }
}

// ---- Notices ------------------------------------------------------------------------------

LRESULT CLevel_Delay_Dlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The diagram sees each notice first; a notice it handles never reaches the page's cases.
  if (m_diagram.OnMessage(msg, wParam, lParam)) return 0;
  switch (msg) {
    case WM_SLIDER_MOVING:
    // Both notices go to one handler, with released true only for WM_SLIDER_MOVED.
    case WM_SLIDER_MOVED: OnSliderMoved(static_cast<int>(wParam), msg == WM_SLIDER_MOVED); return 0;
    case WM_DEVICE_INPUT_CH: OnDeviceInputCh(static_cast<int>(lParam)); return 0;
    // wParam carries the input page's flag and lParam the input that was current before that
    // page's choice.
    case WM_SYNC_INPUT_CH: OnSyncInputCh(static_cast<BOOL>(wParam), static_cast<int>(lParam)); return 0;
    case WM_CTRL_MOUSEMOVE: OnCtrlMouseMove(static_cast<int>(lParam)); return 0;
    case WM_EDIT_MOVE: OnEditMove(static_cast<int>(wParam), static_cast<UINT>(lParam)); return 0;
    default: return CDialogWindow::OnMessage(msg, wParam, lParam);
  }
}

bool CLevel_Delay_Dlg::OnCommand(int id, UINT code) {
  if (m_diagram.OnCommand(id, code)) return true;
  // Each range is half-open, [base, base + count); an edit and its spin with the same index go to
  // the same handler.
  const auto in = [id](int base, int count) { return id >= base && id < base + count; };
  if (in(IDC_MUSIC_EDIT, INPUT_COUNT)) {
    OnMusicLevel(id - IDC_MUSIC_EDIT);
  } else if (in(IDC_MUSIC_SPIN, INPUT_COUNT)) {
    OnMusicLevel(id - IDC_MUSIC_SPIN);
  } else if (in(IDC_OUT_EDIT, OUTPUT_COUNT)) {
    OnOutputLevel(id - IDC_OUT_EDIT);
  } else if (in(IDC_OUT_SPIN, OUTPUT_COUNT)) {
    OnOutputLevel(id - IDC_OUT_SPIN);
  } else if (in(IDC_OUT_ON, OUTPUT_COUNT)) {
    OnOutputOn(id - IDC_OUT_ON);
  } else if (in(IDC_OUT_PHASE, OUTPUT_COUNT)) {
    OnOutputPhase(id - IDC_OUT_PHASE);
  } else if (id == IDC_MASTER_EDIT || id == IDC_MASTER_SPIN) {
    OnMasterLevel();
  } else if (id == IDC_MASTER_ON) {
    OnMasterOn();
  } else if (in(IDC_INPUT_BUTTON, INPUT_COUNT)) {
    OnMusicChannel(id - IDC_INPUT_BUTTON);
  } else {
    // Ids that match no range go to the base class, and its result is returned.
    return CDialogWindow::OnCommand(id, code);
  }
  return true;
}

// Without a model this returns null, so every caller must check the pointer before use.
CMusic_InData* CLevel_Delay_Dlg::Music(int input) const {
  return m_pKTVData ? m_pKTVData->GetMusicData(input) : nullptr;
}

CKTV_OutData* CLevel_Delay_Dlg::Out(int output) const { return m_pKTVData ? m_pKTVData->GetOutData(output) : nullptr; }
