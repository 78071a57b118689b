// The limiter/compressor page (template 108): a modal window that the main
// view's System button opens over the model root. For each of the eight
// outputs it shows and edits the limiter (threshold, attack, release) and
// the compressor (threshold, ratio, attack, release) with the output's
// transfer curve; below them the noise gate of music input 1 and a "Source"
// list that changes nothing.
//
// Every edit goes into the model through the output's setters, which copy the
// limiter or compressor block to the other outputs of the link group and
// stamp it; the sync pass sends it while the window is still open. Each edit
// asks the link's door first, through the view's services (refused, the field
// shows the model's value again). The page sends nothing itself, and a notice
// whose value the field already showed (a click into a field) changes
// nothing. The linked outputs' columns and curves follow each edit. The
// limiter threshold never goes below the compressor threshold, nor the
// compressor's above the limiter's.
//
// A value the model holds outside a field's range (a device's ratio of 0)
// shows as the range's nearest end without a box: the refresh runs while
// the device's data are taken in. The shell is told, and says it once the
// data are in; the model keeps the value until the field is edited.
//
// Releases are shown and typed as the model's release code + 50 ms, the one
// encoding every window uses (CKTV_OutData::ReleaseCodeToMs). Return and
// Escape never close the window; its Close button and its close box do (a
// window without a window manager's frame still has the button).
#pragma once

#include "controls/BitButton.h"
#include "controls/COM_EXT_LIMStatic.h"
#include "controls/ComBoxBtn.h"
#include "controls/FontStatic.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "controls/SxGroupBox.h"
#include "platform/qt/DialogWindow.h"
#include "shell/IViewServices.h"
#include "shell/ModalPage.h"

#include <array>

class CKTV_Data;
class CKTV_OutData;

class CCurSYSDlg : public CDialogWindow, public IModalPage {
public:
  static constexpr int IDD = 108;
  static constexpr int OUTPUTS = 8;

  // The seven dynamics fields of an output's column.
  enum Field { LIM_THRESHOLD, LIM_ATTACK, LIM_RELEASE, COMP_THRESHOLD, COMP_RATIO, COMP_ATTACK, COMP_RELEASE };
  static constexpr int FIELD_COUNT = 7;
  // Control ids: base + output index.
  static int EditId(Field field);
  static int SpinId(Field field);

  static constexpr int IDC_GROUP = 5610;
  static constexpr int IDC_CURVE = 2513;
  static constexpr int IDC_NOISE_GATE_EDIT = 2059;
  static constexpr int IDC_NOISE_GATE_SPIN = 2060;
  static constexpr int IDC_SOURCE = 2063;
  static constexpr int IDC_OUTPUT_SOURCE = 9130;  // 9130-9135: outputs 1-6, hidden
  static constexpr int IDC_RELEASE_LIST = 5640;   // 5640-5645: outputs 1-6, hidden
  static constexpr int HIDDEN_LIST_COUNT = 6;
  static constexpr int IDC_ROW_LABEL = 5600;    // 5600-5602 upper row, 5603-5605 lower row
  static constexpr int IDC_RATIO_LABEL = 9136;  // 9136 upper, 9137 lower
  static constexpr int IDC_SOURCE_LABEL = 2061;
  static constexpr int IDC_NOISE_GATE_LABEL = 2062;
  static constexpr int LABEL_FONT_SIZE = 15;

  explicit CCurSYSDlg(QWidget* parent = nullptr);
  ~CCurSYSDlg() override;

  // The model root (not owned), set before the window runs.
  void SetKTVData(CKTV_Data* data) { m_pKTVData = data; }
  // The view's services, whose door each edit asks (null: none asked).
  void SetViewServices(IViewServices* services) { m_pServices = services; }
  // ---- What the view asks of its modal window (IModalPage) ---------------------
  CDialogWindow& PageWindow() override { return *this; }
  // Shows every field and curve as the model holds it now (at opening, and
  // when device or preset data arrives while the window is open).
  void RefreshFromModel() override;

  // ---- What the window shows (tests read it) -------------------------------------
  CNumEdit& Edit(Field field, int output) { return m_edit[field][Index(output)]; }
  CNumSpin& Spin(Field field, int output) { return m_spin[field][Index(output)]; }
  CCOM_EXT_LIMStatic& Curve(int output) { return m_curve[Index(output)]; }
  CSxGroupBox& GroupBox(int output) { return m_group[Index(output)]; }
  CNumEdit& NoiseGateEdit() { return m_noiseGateEdit; }
  CNumSpin& NoiseGateSpin() { return m_noiseGateSpin; }
  CComBoxBtn& SourceList() { return m_source; }
  CComBoxBtn& OutputSourceList(int output) { return m_outputSource[HiddenIndex(output)]; }
  CComBoxBtn& ReleaseList(int output) { return m_releaseList[HiddenIndex(output)]; }
  CBitButton& CloseButton() { return m_close; }
  // The labels 5600-5605, 9136, 9137, 2061 and 2062.
  CFontStatic* Label(int id);

  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  bool OnCommand(int id, UINT code) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange() override;
  void paintEvent(QPaintEvent* event) override;

private:
  static size_t Index(int output) {
    return static_cast<size_t>(output < 0 ? 0 : (output >= OUTPUTS ? OUTPUTS - 1 : output));
  }
  static size_t HiddenIndex(int output) {
    return static_cast<size_t>(output < 0 ? 0 : (output >= HIDDEN_LIST_COUNT ? HIDDEN_LIST_COUNT - 1 : output));
  }

  // ---- Set-up
  void InitLabels();
  void InitNoiseGate();
  void InitColumn(int output);
  void InitLists();
  void StyleList(CComBoxBtn& list, UINT image, UINT notifyId);

  // ---- Loading
  void LoadColumn(int output);
  void ShowField(Field field, int output, const CKTV_OutData& out);

  // ---- Editing
  // A field or spin of `field` on `output` reported its value.
  void OnDynamicsField(Field field, int output);
  void OnNoiseGate();
  void OnOutputSource(int output, int index);
  // The other outputs of `output`'s link group show the edited block again.
  void MirrorLinked(Field field, int output);
  // Which field and output a control id belongs to; false for none.
  static bool FieldOf(int id, Field& field, int& output);
  LRESULT OnDropListSelect(WPARAM listId, LPARAM index);
  CKTV_OutData* Output(int output) const;

  CKTV_Data* m_pKTVData = nullptr;
  IViewServices* m_pServices = nullptr;

  std::array<std::array<CNumEdit, OUTPUTS>, FIELD_COUNT> m_edit;
  std::array<std::array<CNumSpin, OUTPUTS>, FIELD_COUNT> m_spin;
  // The code each field shows, by the last load or edit.
  std::array<std::array<int, OUTPUTS>, FIELD_COUNT> m_shown{};
  std::array<CCOM_EXT_LIMStatic, OUTPUTS> m_curve;
  std::array<CSxGroupBox, OUTPUTS> m_group;
  CNumEdit m_noiseGateEdit;
  CNumSpin m_noiseGateSpin;
  int m_noiseGateShown = 0;
  CComBoxBtn m_source;
  std::array<CComBoxBtn, HIDDEN_LIST_COUNT> m_outputSource;
  std::array<CComBoxBtn, HIDDEN_LIST_COUNT> m_releaseList;
  std::array<CFontStatic, 6> m_rowLabel;
  std::array<CFontStatic, 2> m_ratioLabel;
  CFontStatic m_sourceLabel;
  CFontStatic m_noiseGateLabel;
  CBitButton m_close;
};
