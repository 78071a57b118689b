// The Volume page of the main form (template 522): the mixing levels of the
// six music inputs, the level, switch, polarity and live level lamp of the
// eight outputs, the master level and switch, the choice of the current
// music input, and the vehicle diagram with the outputs' delays, speaker
// positions and the link toggles of the speaker groups.
//
// Level, switch, polarity and delay edits go into the model through its
// setters (which stamp them, so the sync pass sends them; an output's gain
// reaches its link group there), each let in by the link's door first
// (refused, the controls show the model again); the master block and the
// current-input choice go to the device at once through the view. The page
// never shows a stale value: the view reloads it whenever it shows it and
// whenever device or preset data arrives.
//
// The "marked output" is the output whose speaker-position button shows
// checked (with the buttons of its link group): it follows the last level,
// switch, polarity, position, delay or focus action on an output; master,
// music-input and unit actions clear the checks.
//
// One class in several files: Level_Delay_Dlg.cpp (set-up, language,
// painting, keys, the routing of notices), Level_Delay_DlgLevels.cpp
// (levels, switches, master, marking, lamps, refresh), Level_Delay_DlgInputs.cpp
// (the current-input buttons) and Level_Delay_DlgFocus.cpp (the focus ring).
#pragma once

#include "controls/BitButton.h"
#include "controls/BitmapSlider.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "controls/SLamp.h"
#include "platform/qt/FocusRing.h"
#include "pages/VehicleDiagram.h"
#include "platform/qt/DialogWindow.h"
#include "shell/IViewServices.h"
#include "shell/ViewPage.h"

#include <array>

class CKTV_Data;
class CKTV_OutData;
class CMusic_InData;
class COutputLevelReadings;

class CLevel_Delay_Dlg : public CDialogWindow, public IViewPage {
public:
  static constexpr int IDD = 522;
  static constexpr int INPUT_COUNT = 6;
  static constexpr int OUTPUT_COUNT = 8;

  // Control ids: base + input (0-5) or output (0-7).
  static constexpr int IDC_MUSIC_EDIT = 3000;
  static constexpr int IDC_MUSIC_SPIN = 3010;
  static constexpr int IDC_SPARE_SPIN = 3016;  // a seventh spin the template has; it steps nothing
  static constexpr int IDC_MUSIC_FADER = 3020;
  static constexpr int IDC_INPUT_BUTTON = 4460;
  static constexpr int IDC_OUT_EDIT = 3030;
  static constexpr int IDC_OUT_SPIN = 3040;
  static constexpr int IDC_OUT_FADER = 3050;
  static constexpr int IDC_OUT_ON = 3060;
  static constexpr int IDC_OUT_PHASE = 3070;
  static constexpr int IDC_LAMP = 4800;
  static constexpr int IDC_ROLE_LABEL = 2696;
  static constexpr int IDC_PLACEHOLDER = 2791;
  static constexpr int IDC_MASTER_EDIT = 2568;
  static constexpr int IDC_MASTER_SPIN = 2569;
  static constexpr int IDC_MASTER_FADER = 2570;
  static constexpr int IDC_MASTER_ON = 2755;
  static constexpr int IDC_LR_LINK = 2771;
  static constexpr int IDC_DELAY_EDIT = CVehicleDiagram::IDC_DELAY_EDIT;  // the diagram's delay fields
  static constexpr int DELAY_FIELD_COUNT = CVehicleDiagram::DELAY_FIELD_COUNT;
  static constexpr int IDC_POSITION = 6040;  // 6040-6063: the position buttons (by role, see DiagramConfig)
  static constexpr int IDC_VEHICLE = 5090;

  // Images.
  static constexpr int IDB_BACKGROUND_EN = 523;
  static constexpr int IDB_BACKGROUND_CN = 7030;
  static constexpr UINT IDB_INPUT_EN = 4810;  // + input; hover +10, pressed +20, flag look +30
  static constexpr UINT IDB_INPUT_CN = 4850;
  static constexpr UINT IDB_ROLE_EN = 4200;  // + role; 4200 is the empty label
  static constexpr UINT IDB_ROLE_CN = 4230;
  static constexpr UINT IDB_MASTER_ON_EN = 4890;  // six: normal, hover, pressed, then checked
  static constexpr UINT IDB_MASTER_ON_CN = 4900;
  static constexpr UINT IDB_PHASE_EN = 4370;  // six: 0 degrees, then 180 degrees
  static constexpr UINT IDB_PHASE_CN = 4380;
  static constexpr UINT IDB_PHASE_DISABLED_EN = 4378;
  static constexpr UINT IDB_PHASE_DISABLED_CN = 4388;
  static constexpr UINT IDB_LR_LINK = 4910;
  static constexpr UINT IDB_VEHICLE = 7090;
  static constexpr UINT IDB_UNIT_EN = 4320;  // ms, cm, inch: three images each (normal, hover, pressed)
  static constexpr UINT IDB_UNIT_CN = 4330;

  // Level codes: 0 (OFF) ... 600 (0.0 dB), shown as code / 10 - 60 dB.
  static constexpr int LEVEL_MAX = 600;
  // The master word over the device's whole range: 0 (OFF) ... 66 (+6 dB).
  static constexpr int MASTER_MAX = 66;
  static constexpr int MASTER_DB_OFFSET = 60;

  explicit CLevel_Delay_Dlg(QWidget* parent = nullptr);
  ~CLevel_Delay_Dlg() override;

  // Creates the page from its template as a hidden child of `parent`.
  BOOL Create(QWidget* parent);
  void SetKTVData(CKTV_Data* data);
  // The view's services, which send at once (null: nothing is sent).
  void SetViewServices(IViewServices* services) { m_pServices = services; }

  // ---- The page contract (IViewPage) --------------------------------------
  CWindow& PageWindow() override { return *this; }
  void OnShownByView() override { RefreshPage(); }
  void RefreshFromModel() override { RefreshPage(); }
  void SetLanguage() override;
  void OnDeviceStatus(const COutputLevelReadings& readings) override { UpdateOutputLamps(readings); }
  void OnDeviceInputChannel(int /*source*/, int channel) override { OnDeviceInputCh(channel); }
  void OnLinkClosed() override { ClearOutputLamps(); }
  // The mixer source and the map lock are the input and output pages'.
  void RefreshInputSource() override {}
  void OnInputSourceChanged() override {}
  void ApplyMapLock() override {}
  void CheckMapLock() override {}
  // The checks of a group go while the group still stands.
  void ClearLinkedHighlights(int /*output*/) override { MarkOutput(-1); }
  void OnLinksReset() override {}
  // The page shows no EQ; Tab and Return walk its own ring.
  void OnModelChanged(ModelChange /*change*/) override {}
  void OnMoveKey() override {}

  // ---- Refresh and lamps (Level_Delay_DlgLevels.cpp) ----------------------------
  // Every control from the model and the shared values.
  void RefreshPage();
  // The readings of one status block, each passed to its lamp unchanged.
  void UpdateOutputLamps(const COutputLevelReadings& readings);
  void ClearOutputLamps();

  // ---- Marking ---------------------------------------------------------------------
  // Moves the checked look of the position buttons to `output` and its link
  // group; -1 only clears the checks (the marked output is kept).
  void MarkOutput(int output);
  // As MarkOutput, but an output marked already only gets its check back.
  void MarkOutputIfChanged(int output);
  int MarkedOutput() const { return m_nMarkedOutput; }

  // ---- Current music input (Level_Delay_DlgInputs.cpp) --------------------------------
  void OnMusicChannel(int input);
  void OnDeviceInputCh(int input);
  void OnSyncInputCh(BOOL flag, int previous);

  // ---- What the page shows (tests read it) --------------------------------------------
  CNumEdit& MusicEdit(int i) { return m_musicEdit[Input(i)]; }
  CNumSpin& MusicSpin(int i) { return m_musicSpin[Input(i)]; }
  CBitmapSlider& MusicFader(int i) { return m_musicFader[Input(i)]; }
  CBitButton& InputButton(int i) { return m_inputButton[Input(i)]; }
  CNumEdit& OutputEdit(int o) { return m_outEdit[Output(o)]; }
  CNumSpin& OutputSpin(int o) { return m_outSpin[Output(o)]; }
  CBitmapSlider& OutputFader(int o) { return m_outFader[Output(o)]; }
  CBitButton& OnButton(int o) { return m_outOn[Output(o)]; }
  CBitButton& PhaseButton(int o) { return m_outPhase[Output(o)]; }
  CSLamp& Lamp(int o) { return m_lamps[Output(o)]; }
  CBitButton& RoleLabel(int o) { return m_roleLabel[Output(o)]; }
  CBitButton& Placeholder(int o) { return m_placeholder[Output(o)]; }
  CNumEdit& MasterEdit() { return m_masterEdit; }
  CNumSpin& MasterSpin() { return m_masterSpin; }
  CBitmapSlider& MasterFader() { return m_masterFader; }
  CBitButton& MasterOnButton() { return m_masterOn; }
  CBitButton& LinkLRMark() { return m_linkLR; }
  CVehicleDiagram& Diagram() { return m_diagram; }
  // The position buttons of roles 1-24 and the unit buttons' images.
  static VehicleDiagramConfig DiagramConfig();
  int BackgroundId() const;
  static const CFocusRing& FocusRing();

  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  bool OnCommand(int id, UINT code) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange() override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

private:
  static int Input(int i) { return i < 0 ? 0 : (i >= INPUT_COUNT ? INPUT_COUNT - 1 : i); }
  static int Output(int o) { return o < 0 ? 0 : (o >= OUTPUT_COUNT ? OUTPUT_COUNT - 1 : o); }

  // ---- Set-up and language (Level_Delay_Dlg.cpp)
  void InitControls();
  void InitMaster();
  void InitMusicColumn(int i);
  void InitOutputColumn(int i);
  void SetPhaseImages();
  void SetMasterOnImages();
  void SetRoleLabel(int output, int role);

  // ---- Levels (Level_Delay_DlgLevels.cpp)
  void OnMusicLevel(int input);
  void OnOutputLevel(int output);
  void OnMasterLevel();
  void OnSliderMoved(int faderId, bool released);
  void ApplyMusicLevel(int input, int value, bool fromFader);
  void ApplyOutputLevel(int output, int value, bool fromFader);
  void ApplyMasterLevel(int value, bool fromFader);
  void MirrorLinkedLevels(int output);
  // Marks the output and shows its link group mirrored and checked.
  void MarkLinkedOutputs(int output);
  void OnOutputOn(int output);
  void OnOutputPhase(int output);
  void ToggleOutput(int output, CBitButton& button, BYTE (CKTV_OutData::*get)() const, void (CKTV_OutData::*set)(BYTE));
  void OnMasterOn();
  void OnCtrlMouseMove(int controlId);
  void ShowLevel(CNumSpin& spin, int level);
  void RefreshMaster();
  void RefreshMusicColumns();
  void RefreshOutputColumns();
  void ShowOutputColumn(int output, bool hasRole);
  // The check of the position button of the output's role.
  void CheckOutputPosition(int output, bool checked);

  // ---- Current input (Level_Delay_DlgInputs.cpp)
  void SetInputButtonImages();
  void CheckInputButton(int input);
  void SendSystemItem(int subType);
  // The input page hears of a choice made here, with the flag and the input before it.
  void NotifyInputPage(BOOL flag, int previous);
  // The mixer source worked out again for the new input and mode.
  void UpdateInputSource(int input, int mode);

  // ---- Diagram (Level_Delay_DlgDiagram.cpp)
  void InitDiagram();
  void RefreshDiagram();
  // The output whose delay field `field` (0-14) shows; -1 for none.
  int DelayFieldOwner(int field);
  void OnPositionButton(int output);

  // ---- Focus (Level_Delay_DlgFocus.cpp)
  void OnEditMove(int fieldId, UINT key);
  void AfterFocusMove(int fieldId);
  bool IsFieldShown(int fieldId) const;
  // The id of the field that holds the focus (0: none).
  int FocusedFieldId() const;

  CMusic_InData* Music(int input) const;
  CKTV_OutData* Out(int output) const;

  CKTV_Data* m_pKTVData = nullptr;
  IViewServices* m_pServices = nullptr;

  std::array<CNumEdit, INPUT_COUNT> m_musicEdit;
  std::array<CNumSpin, INPUT_COUNT> m_musicSpin;
  CNumSpin m_spareSpin;
  std::array<CBitmapSlider, INPUT_COUNT> m_musicFader;
  std::array<CBitButton, INPUT_COUNT> m_inputButton;
  std::array<CNumEdit, OUTPUT_COUNT> m_outEdit;
  std::array<CNumSpin, OUTPUT_COUNT> m_outSpin;
  std::array<CBitmapSlider, OUTPUT_COUNT> m_outFader;
  std::array<CBitButton, OUTPUT_COUNT> m_outOn;
  std::array<CBitButton, OUTPUT_COUNT> m_outPhase;
  std::array<CSLamp, OUTPUT_COUNT> m_lamps;
  std::array<CBitButton, OUTPUT_COUNT> m_roleLabel;
  std::array<CBitButton, OUTPUT_COUNT> m_placeholder;
  CNumEdit m_masterEdit;
  CNumSpin m_masterSpin;
  CBitmapSlider m_masterFader;
  CBitButton m_masterOn;
  CBitButton m_linkLR;
  CVehicleDiagram m_diagram;
  CBitButton m_vehicle;

  int m_nMarkedOutput = -1;
  bool m_bInitialised = false;
};
