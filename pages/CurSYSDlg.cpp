// The limiter/compressor page: its controls bound to template 108, their
// set-up, the load from the model and the edits of each field.
#include "pages/CurSYSDlg.h"
#include "pages/PageDoor.h"

#include "controls/BitmapDraw.h"
#include "controls/NumFieldFormat.h"
#include "model/DataDefine.h"
#include "model/IShellServices.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/LangText.h"
#include "model/Music_InData.h"
#include "model/ShellGlobals.h"
#include "platform/Messages.h"
#include "platform/qt/ImageGenerator.h"
#include "platform/qt/InputMessage.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "shell/LinkDialogLook.h"
#include "shell/SharedObjects.h"

#include <QPainter>

#include <string>

namespace {

// One dynamics field: its ids, how it shows the code, whether an edit
// redraws the curve and its name in a word about a value it cannot show.
struct DynField {
  int editBase;
  int spinBase;
  NumFieldFormat format;
  bool redrawsCurve;  // the curve shows the thresholds and the ratio only
  const char* nameEn;
  const char* nameCn;
};

// By CCurSYSDlg::Field.
constexpr DynField kFields[CCurSYSDlg::FIELD_COUNT] = {
    // limiter threshold: -30.0 to +12.0 dBu
    {5620, 5650, {24, 0, 420, 0.1, 30.0}, true, "limiter threshold", "限幅阈值"},
    // limiter attack: 0.3 to 200 ms
    {5630, 5660, {5, 0, 206}, false, "limiter attack time", "限幅启动时间"},
    {5700, 5710, {6, 50, 5000, 0.0, 0.0, "ms"}, false, "limiter release time", "限幅释放时间"},
    // compressor threshold: -30.0 to +6.0 dBu
    {9500, 9540, {24, 0, 360, 0.1, 30.0}, true, "compressor threshold", "压缩阈值"},
    // compressor ratio: 1:1 to 20.0:1
    {9510, 9550, {40, 1, 191}, true, "compressor ratio", "压缩比"},
    {9520, 9560, {5, 0, 206}, false, "compressor attack time", "压缩启动时间"},
    {9530, 9570, {6, 50, 5000, 0.0, 0.0, "ms"}, false, "compressor release time", "压缩释放时间"},
};

constexpr NumFieldFormat kNoiseGate{23, 0, 100, 1.0, 120.0, "", 8};
const OutOfRangeValue::Words kNoiseGateName{"Music input 1 noise gate", "音乐输入1 噪声门"};

// "CH5 compressor ratio", as the window names the output's group.
OutOfRangeValue::Words FieldName(CCurSYSDlg::Field field, int output) {
  const std::string channel = "CH" + std::to_string(output + 1) + " ";
  return {channel + kFields[field].nameEn, channel + kFields[field].nameCn};
}

// What the model holds, shown without a box; a value the field cannot show
// is told to the shell, which says it once the data are in.
void ShowOrNote(CNumSpin& spin, int value, const OutOfRangeValue::Words& name) {
  if (!spin.ShowModelValue(value)) ShellNoteOutOfRange(spin.OutOfRange(value, name));
}

// Images of res/images/pages-limiter.json.
constexpr UINT IDB_SOURCE_LIST = 10801;  // normal, hover, disabled
constexpr UINT IDB_SMALL_LIST = 10804;

const char* const kSourceItems[] = {"Main", "AUX", "High", "Bluetooth"};
const char* const kOutputSourceItems[] = {"L", "R", "L+R"};
const char* const kReleaseItems[] = {"Atk * 2", "Atk * 4", "Atk * 6", "Atk * 8", "Atk * 16", "Atk * 32"};

bool IsLimiterField(CCurSYSDlg::Field field) { return field <= CCurSYSDlg::LIM_RELEASE; }

// The code a field shows for what the output holds: releases as code + 50 ms.
int ModelCode(CCurSYSDlg::Field field, const CKTV_OutData& out) {
  switch (field) {
    case CCurSYSDlg::LIM_THRESHOLD: return out.GetLimThreshold();
    case CCurSYSDlg::LIM_ATTACK: return out.GetLimAttack();
    case CCurSYSDlg::LIM_RELEASE: return CKTV_OutData::ReleaseCodeToMs(out.GetLimRelease());
    case CCurSYSDlg::COMP_THRESHOLD: return out.GetCompThreshold();
    case CCurSYSDlg::COMP_RATIO: return out.GetCompRatio();
    case CCurSYSDlg::COMP_ATTACK: return out.GetCompAttack();
    case CCurSYSDlg::COMP_RELEASE: return CKTV_OutData::ReleaseCodeToMs(out.GetCompRelease());
  }
  return 0;
}

// The output's setter for a field's code (it copies to the link group and stamps).
void StoreCode(CCurSYSDlg::Field field, CKTV_OutData& out, int code) {
  switch (field) {
    case CCurSYSDlg::LIM_THRESHOLD: out.SetLimThreshold(static_cast<short>(code)); return;
    case CCurSYSDlg::LIM_ATTACK: out.SetLimAttack(static_cast<short>(code)); return;
    case CCurSYSDlg::LIM_RELEASE: out.SetLimRelease(static_cast<short>(CKTV_OutData::ReleaseMsToCode(code))); return;
    case CCurSYSDlg::COMP_THRESHOLD: out.SetCompThreshold(static_cast<short>(code)); return;
    case CCurSYSDlg::COMP_RATIO: out.SetCompRatio(static_cast<BYTE>(code)); return;
    case CCurSYSDlg::COMP_ATTACK: out.SetCompAttack(static_cast<short>(code)); return;
    case CCurSYSDlg::COMP_RELEASE: out.SetCompRelease(static_cast<short>(CKTV_OutData::ReleaseMsToCode(code))); return;
  }
}

CCurSYSDlg::Field FieldAt(int index) { return static_cast<CCurSYSDlg::Field>(index); }

}  // namespace

int CCurSYSDlg::EditId(Field field) { return kFields[field].editBase; }
int CCurSYSDlg::SpinId(Field field) { return kFields[field].spinBase; }

CCurSYSDlg::CCurSYSDlg(QWidget* parent) : CDialogWindow(IDD, parent) { setFocusPolicy(Qt::ClickFocus); }

CCurSYSDlg::~CCurSYSDlg() = default;

void CCurSYSDlg::DoDataExchange() {
  for (int f = 0; f < FIELD_COUNT; ++f) {
    for (int i = 0; i < OUTPUTS; ++i) {
      BindControl(kFields[f].editBase + i, m_edit[f][Index(i)]);
      BindControl(kFields[f].spinBase + i, m_spin[f][Index(i)]);
    }
  }
  for (int i = 0; i < OUTPUTS; ++i) {
    BindControl(IDC_CURVE + i, m_curve[Index(i)]);
    BindControl(IDC_GROUP + i, m_group[Index(i)]);
  }
  for (int k = 0; k < HIDDEN_LIST_COUNT; ++k) {
    BindControl(IDC_OUTPUT_SOURCE + k, m_outputSource[HiddenIndex(k)]);
    BindControl(IDC_RELEASE_LIST + k, m_releaseList[HiddenIndex(k)]);
  }
  for (int k = 0; k < 6; ++k) BindControl(IDC_ROW_LABEL + k, m_rowLabel[static_cast<size_t>(k)]);
  for (int k = 0; k < 2; ++k) BindControl(IDC_RATIO_LABEL + k, m_ratioLabel[static_cast<size_t>(k)]);
  BindControl(IDC_SOURCE_LABEL, m_sourceLabel);
  BindControl(IDC_NOISE_GATE_LABEL, m_noiseGateLabel);
  BindControl(IDC_NOISE_GATE_EDIT, m_noiseGateEdit);
  BindControl(IDC_NOISE_GATE_SPIN, m_noiseGateSpin);
  BindControl(IDC_SOURCE, m_source);
  BindControl(IDCANCEL, m_close);
}

CFontStatic* CCurSYSDlg::Label(int id) {
  if (id >= IDC_ROW_LABEL && id < IDC_ROW_LABEL + 6) return &m_rowLabel[static_cast<size_t>(id - IDC_ROW_LABEL)];
  if (id == IDC_RATIO_LABEL || id == IDC_RATIO_LABEL + 1)
    return &m_ratioLabel[static_cast<size_t>(id - IDC_RATIO_LABEL)];
  if (id == IDC_SOURCE_LABEL) return &m_sourceLabel;
  if (id == IDC_NOISE_GATE_LABEL) return &m_noiseGateLabel;
  return nullptr;
}

// ---- Opening ------------------------------------------------------------------------

BOOL CCurSYSDlg::OnInitDialog() {
  CDialogWindow::OnInitDialog();
  InitLabels();
  const std::string caption = LangText(Zh("系统"), En("System"));
  SetWindowText(caption);
  setWindowTitle(QString::fromStdString(caption));
  InitNoiseGate();
  for (int i = 0; i < OUTPUTS; ++i) InitColumn(i);
  InitLists();
  StyleLinkDialogButton(m_close);
  RefreshFromModel();
  return TRUE;
}

void CCurSYSDlg::InitLabels() {
  const COLORREF text = RefFromColor(CImageGenerator::Text());
  for (CFontStatic* label : {&m_rowLabel[0], &m_rowLabel[1], &m_rowLabel[2], &m_rowLabel[3], &m_rowLabel[4],
                             &m_rowLabel[5], &m_ratioLabel[0], &m_ratioLabel[1]}) {
    label->SetFontSize(LABEL_FONT_SIZE);
    label->SetAlignLeft(TRUE);
    label->SetTextColor(text);
  }
  for (CFontStatic* label : {&m_sourceLabel, &m_noiseGateLabel}) {
    label->SetFontSize(LABEL_FONT_SIZE);
    label->SetTextColor(text);
  }
}

void CCurSYSDlg::InitNoiseGate() {
  SetUpNumField(m_noiseGateEdit, m_noiseGateSpin, kNoiseGate);
  m_noiseGateEdit.setFont(g_fontArial14A);
}

void CCurSYSDlg::InitColumn(int output) {
  const size_t i = Index(output);
  for (int f = 0; f < FIELD_COUNT; ++f) {
    SetUpNumField(m_edit[f][i], m_spin[f][i], kFields[f].format);
    m_edit[f][i].setFont(g_fontArial14A);
  }
  // A ratio has no typed reading: the field would keep a typed text the
  // output does not hold. Its spin and the arrow keys step it.
  m_edit[COMP_RATIO][i].SetReadOnly(TRUE);
  CCOM_EXT_LIMStatic& curve = m_curve[i];
  curve.RecalcLayout();
  curve.SetScaleMode(CDynCurveLayout::SCALE_MODE_LIMITER);
  CSxGroupBox& group = m_group[i];
  StyleLinkDialogGroup(group);
  group.SetCaptionFont(CSxLogFont(90, 700, false, "Arial"), false);
}

void CCurSYSDlg::StyleList(CComBoxBtn& list, UINT image, UINT notifyId) {
  list.SetBitmaps(image, image + 1);
  list.SetDisabledBitmap(image + 2);
  list.SetTextColors(LinkDialogTextColour(), RGB(255, 255, 255));
  list.SetFonts(&g_fontArial14A, &g_fontArial14A);
  list.CreateDropList(this, notifyId);
}

// The lists' items come with the window; the page neither loads nor stores a choice.
void CCurSYSDlg::InitLists() {
  StyleList(m_source, IDB_SOURCE_LIST, IDC_SOURCE);
  for (const char* item : kSourceItems) m_source.AddItem(item);
  for (int k = 0; k < HIDDEN_LIST_COUNT; ++k) {
    CComBoxBtn& source = m_outputSource[HiddenIndex(k)];
    StyleList(source, IDB_SMALL_LIST, static_cast<UINT>(IDC_OUTPUT_SOURCE + k));
    for (const char* item : kOutputSourceItems) source.AddItem(item);
    CComBoxBtn& release = m_releaseList[HiddenIndex(k)];
    StyleList(release, IDB_SMALL_LIST, static_cast<UINT>(IDC_RELEASE_LIST + k));
    for (const char* item : kReleaseItems) release.AddItem(item);
  }
}

// ---- Loading ------------------------------------------------------------------------

CKTV_OutData* CCurSYSDlg::Output(int output) const {
  return m_pKTVData && output >= 0 && output < OUTPUTS ? m_pKTVData->GetOutData(output) : nullptr;
}

void CCurSYSDlg::RefreshFromModel() {
  if (!m_pKTVData) return;
  if (CMusic_InData* music = m_pKTVData->GetMusicData(0)) {
    ShowOrNote(m_noiseGateSpin, music->GetNoiseGate(), kNoiseGateName);
    m_noiseGateShown = m_noiseGateSpin.GetPos();
  }
  for (int i = 0; i < OUTPUTS; ++i) LoadColumn(i);
}

void CCurSYSDlg::LoadColumn(int output) {
  CKTV_OutData* out = Output(output);
  if (!out) return;
  for (int f = 0; f < FIELD_COUNT; ++f) ShowField(FieldAt(f), output, *out);
  CCOM_EXT_LIMStatic& curve = m_curve[Index(output)];
  curve.SetKTVData(m_pKTVData);
  curve.SelectChannel(output);
}

// A code outside the spin's range shows the nearest end, and the shell says
// so once the data are in; the model keeps its value until the field is
// edited (a click into the field is no edit: it shows what was shown).
void CCurSYSDlg::ShowField(Field field, int output, const CKTV_OutData& out) {
  CNumSpin& spin = m_spin[field][Index(output)];
  ShowOrNote(spin, ModelCode(field, out), FieldName(field, output));
  m_shown[field][Index(output)] = spin.GetPos();
}

// ---- Editing ------------------------------------------------------------------------

void CCurSYSDlg::OnDynamicsField(Field field, int output) {
  CKTV_OutData* out = Output(output);
  if (!out) return;
  const size_t i = Index(output);
  CNumSpin& spin = m_spin[field][i];
  int v = spin.GetPos();
  if (v == m_shown[field][i]) return;  // a click, or a step that moved nothing
  // The limiter threshold stays at or above the compressor's; the other
  // threshold may lie outside this field's range, and the field then takes
  // the nearest value it can hold, without a box.
  if (field == LIM_THRESHOLD && v < out->GetCompThreshold()) {
    spin.ShowModelValue(out->GetCompThreshold());
    v = spin.GetPos();
  } else if (field == COMP_THRESHOLD && out->GetLimThreshold() < v) {
    spin.ShowModelValue(out->GetLimThreshold());
    v = spin.GetPos();
  }
  m_shown[field][i] = v;
  if (v == ModelCode(field, *out)) return;
  if (!MayEditChannel(m_pServices)) {
    ShowField(field, output, *out);
    return;
  }
  StoreCode(field, *out, v);
  if (kFields[field].redrawsCurve) m_curve[i].Refresh();
  MirrorLinked(field, output);
}

// The setter copied the whole limiter or compressor block to the outputs of
// the link group: their columns show that block again.
void CCurSYSDlg::MirrorLinked(Field field, int output) {
  const bool limiter = IsLimiterField(field);
  for (int j = 0; j < OUTPUTS; ++j) {
    CKTV_OutData* other = Output(j);
    if (j == output || !other || g_nOutLinkGroup[j] != g_nOutLinkGroup[output]) continue;
    for (int f = 0; f < FIELD_COUNT; ++f) {
      if (IsLimiterField(FieldAt(f)) == limiter) ShowField(FieldAt(f), j, *other);
    }
    if (kFields[field].redrawsCurve) m_curve[Index(j)].Refresh();
  }
}

void CCurSYSDlg::OnNoiseGate() {
  CMusic_InData* music = m_pKTVData ? m_pKTVData->GetMusicData(0) : nullptr;
  if (!music) return;
  const int v = m_noiseGateSpin.GetPos();
  if (v == m_noiseGateShown) return;
  m_noiseGateShown = v;
  if (v == music->GetNoiseGate()) return;
  if (!MayEditChannel(m_pServices)) {
    ShowOrNote(m_noiseGateSpin, music->GetNoiseGate(), kNoiseGateName);
    m_noiseGateShown = m_noiseGateSpin.GetPos();
    return;
  }
  music->SetNoiseGate(v);
}

// "L" plays the left source only, "R" the right one, "L+R" both.
void CCurSYSDlg::OnOutputSource(int output, int index) {
  CKTV_OutData* out = Output(output);
  if (!out || index < 0 || index > 2 || !MayEditChannel(m_pServices)) return;
  out->SetSourceLOff(index == 1 ? 1 : 0);
  out->SetSourceROff(index == 0 ? 1 : 0);
}

bool CCurSYSDlg::FieldOf(int id, Field& field, int& output) {
  for (int f = 0; f < FIELD_COUNT; ++f) {
    for (int base : {kFields[f].editBase, kFields[f].spinBase}) {
      if (id >= base && id < base + OUTPUTS) {
        field = FieldAt(f);
        output = id - base;
        return true;
      }
    }
  }
  return false;
}

LRESULT CCurSYSDlg::OnDropListSelect(WPARAM listId, LPARAM index) {
  const int id = static_cast<int>(listId);
  if (id >= IDC_OUTPUT_SOURCE && id < IDC_OUTPUT_SOURCE + HIDDEN_LIST_COUNT) {
    OnOutputSource(id - IDC_OUTPUT_SOURCE, static_cast<int>(index));
  } else if (id >= IDC_RELEASE_LIST && id < IDC_RELEASE_LIST + HIDDEN_LIST_COUNT) {
    OnDynamicsField(LIM_RELEASE, id - IDC_RELEASE_LIST);
  }
  // The "Source" list (IDC_SOURCE) changes nothing.
  return 0;
}

// ---- Messages, keys and painting -------------------------------------------------------

LRESULT CCurSYSDlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_DROPLIST_SELECT: return OnDropListSelect(wParam, lParam);
    case WM_EDIT_MOVE: return 0;  // the page keeps no focus ring of its own
    default: return CDialogWindow::OnMessage(msg, wParam, lParam);
  }
}

bool CCurSYSDlg::OnCommand(int id, UINT code) {
  if (code != 0) return CDialogWindow::OnCommand(id, code);
  Field field = LIM_THRESHOLD;
  int output = 0;
  if (FieldOf(id, field, output)) {
    OnDynamicsField(field, output);
    return true;
  }
  if (id == IDC_NOISE_GATE_EDIT || id == IDC_NOISE_GATE_SPIN) {
    OnNoiseGate();
    return true;
  }
  return CDialogWindow::OnCommand(id, code);
}

// Return and Escape give the window the focus (the field commits what was
// typed) and go on to their control: neither closes the window.
BOOL CCurSYSDlg::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
    SetFocus();
    return FALSE;
  }
  return CDialogWindow::PreTranslateMessage(pMsg);
}

void CCurSYSDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintLinkDialogGround(*this, painter);
}
