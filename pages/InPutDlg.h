// The input page of the main form (template 382): edits one music input at
// a time, the current input g_nCurInCh (0-5), with its EQ graph and fifteen
// band rows (of the 31 the template declares), and chooses what the device
// plays: the current music input (the page's six buttons and the connector
// panel below the bands, CInMode_Dlg), the input mode (how inputs 4-6 are
// combined), the Hi.Level mode and the mixer source.
//
// Each of those choices writes system block 2 of g_SysData and goes to the
// device at once as system item 2 through the view (item 5 first when the
// choice clears the device's input flag); after an input or mode choice the
// status blocks the view has not handled yet are dropped, so one read before
// the choice cannot switch the input back. Band edits only change the model
// (its stamps carry them to the device), each let in by the link's door first
// (refused, the band stays and its row shows it again); ALL BYPASS sends the
// whole input, and the reset and the PEQ/GEQ switch let the view reset and
// send the input's EQ, each after its question.
//
// While the device's input flag (g_SysData byte 12) is set the EQ is
// locked: the band fields are read-only, the faders, bypass and EQ buttons
// disabled, the graph disabled, and the current input's button shows its
// flag look. The page never shows a stale value: the view reloads it when
// it shows it and whenever device or preset data arrives.
//
// One class in several files: InPutDlg.cpp (set-up, language, painting,
// keys, the routing of notices), InPutDlgSelect.cpp (input, mode, source,
// Hi.Level, the button slots and the flag look) and InPutDlgBands.cpp (the
// band rows, ALL BYPASS, reset, EQ mode, the graph's notices).
#pragma once

#include "controls/BitButton.h"
#include "controls/CFStatic.h"
#include "pages/BandRows.h"
#include "pages/InMode_Dlg.h"
#include "platform/Messages.h"
#include "platform/qt/DialogWindow.h"
#include "shell/IViewServices.h"
#include "shell/ViewPage.h"

#include <array>

class CFilter;
class CKTV_Data;
class CMusic_InData;
class QMenu;

class CInPutDlg : public CDialogWindow, public IViewPage {
public:
  static constexpr int IDD = 382;
  static constexpr int ROW_COUNT = 31;   // rows in the template
  static constexpr int SHOWN_ROWS = 15;  // rows the page uses
  static constexpr int INPUT_COUNT = 6;
  static constexpr int MODE_COUNT = 3;

  // Control ids of a band row: base + row index.
  static constexpr int IDC_LABEL = 3500;
  static constexpr int IDC_FREQ_EDIT = 3550;
  static constexpr int IDC_Q_EDIT = 3600;
  static constexpr int IDC_GAIN_EDIT = 3650;
  static constexpr int IDC_FREQ_SPIN = 3700;
  static constexpr int IDC_Q_SPIN = 3750;
  static constexpr int IDC_GAIN_SPIN = 3800;
  static constexpr int IDC_FADER = 3850;
  static constexpr int IDC_BYPASS = 3900;
  // Other controls.
  static constexpr int IDC_GEQ_LABEL = 3881;
  static constexpr int IDC_EQ_MODE = 3940;
  static constexpr int IDC_ALL_BYPASS = 3950;
  static constexpr int IDC_RESET_EQ = 3951;
  static constexpr int IDC_GRAPH = 3952;
  static constexpr int IDC_INPUT_NAME = 3953;
  static constexpr int IDC_MODE = 3956;   // 3956-3958: input modes 0-2
  static constexpr int IDC_INPUT = 3960;  // 3960-3965: music inputs 1-6
  static constexpr int IDC_SOURCE = 3967;
  static constexpr int IDC_HILEVEL_1WAY = 3980;
  static constexpr int IDC_HILEVEL_2WAY = 3981;
  // The mixer source popup and its items (174 + source, 180 = off).
  static constexpr int IDR_SOURCE_MENU = 173;
  static constexpr int ID_SOURCE_ITEM = 174;
  // Where the selector bar stands in the page.
  static constexpr int SELECTOR_X = 221;
  static constexpr int SELECTOR_Y = 462;
  // The graph's request to focus a band's gain (nothing in the program sends it).
  static constexpr UINT WM_EQGRAPH_FOCUS_BAND = WM_USER + 102;

  // Images of the band rows: fader channels (first row, middle rows, last
  // row) of each layout, thumbs and the bypass button (off, on; with hover).
  static constexpr UINT IDB_FADER_GEQ = 620;
  static constexpr UINT IDB_FADER_GEQ_FIRST = 621;
  static constexpr UINT IDB_FADER_GEQ_LAST = 622;
  static constexpr UINT IDB_FADER_PEQ = 623;
  static constexpr UINT IDB_FADER_PEQ_FIRST = 624;
  static constexpr UINT IDB_FADER_PEQ_LAST = 625;
  static constexpr UINT IDB_FADER_THUMB = 626;
  static constexpr UINT IDB_FADER_THUMB_ACTIVE = 627;
  static constexpr UINT IDB_FADER_THUMB_DISABLED = 628;
  static constexpr UINT IDB_BYPASS_OFF = 8830;
  static constexpr UINT IDB_BYPASS_OFF_HOVER = 8831;
  static constexpr UINT IDB_BYPASS_ON = 8832;
  static constexpr UINT IDB_BYPASS_ON_HOVER = 8833;
  // Backgrounds.
  static constexpr int IDB_BACKGROUND_EN = 383;
  static constexpr int IDB_BACKGROUND_CN = 389;

  // The row labels' text colours.
  static constexpr COLORREF LABEL_COLOUR = RGB(0xd8, 0xde, 0xe9);
  static constexpr COLORREF LABEL_HIGHLIGHT = RGB(0xff, 0x40, 0x40);

  explicit CInPutDlg(QWidget* parent = nullptr);
  ~CInPutDlg() override;

  // Creates the page from its template as a hidden child of `parent`.
  BOOL Create(QWidget* parent);
  // The model root: the graph shows the music inputs, input 1 at first.
  void SetKTVData(CKTV_Data* data);
  // The view's services, which send at once (null: nothing is sent).
  void SetViewServices(IViewServices* services) { m_pServices = services; }

  // ---- The page contract (IViewPage) --------------------------------------
  CWindow& PageWindow() override { return *this; }
  void OnShownByView() override { ReloadFromModel(); }
  void RefreshFromModel() override { ReloadFromModel(); }
  void SetLanguage() override;
  // The lamps are the level/delay page's.
  void OnDeviceStatus(const COutputLevelReadings& /*readings*/) override {}
  void OnDeviceInputChannel(int /*source*/, int channel) override { OnDeviceInputCh(channel); }
  // The page shows nothing the link reports.
  void OnLinkClosed() override {}
  void RefreshInputSource() override;
  void OnInputSourceChanged() override { UpdateSourceButton(); }
  // The map lock, the links and their highlights are the output pages'.
  void ApplyMapLock() override {}
  void CheckMapLock() override {}
  void ClearLinkedHighlights(int /*output*/) override {}
  void OnLinksReset() override {}
  // The music EQ is this page's; Tab and Return walk its own ring.
  void OnModelChanged(ModelChange change) override {
    if (change == ModelChange::MusicEq) ReloadFromModel();
  }
  void OnMoveKey() override {}

  // ---- Loading (InPutDlgBands.cpp, InPutDlgSelect.cpp) -------------------------
  // Everything from the model and the system bytes: slots, choices, flag look, bands.
  void ReloadFromModel();
  // After an input or mode change: the name, mode buttons, connectors, input buttons and bands.
  void RefreshPage();
  // The current input's EQ into the band rows, ALL BYPASS and the EQ mode.
  void RefreshChannel();
  // The source button for the current source and language; the Hi.Level choice.
  void UpdateSourceButton();
  // Works the mixer source out again after the current input or mode
  // changed (both globals are set first): a source the new input cannot
  // take becomes off (block-2 byte 4 := 255). Sends nothing; the level/delay
  // page calls it too.
  void UpdateInputSource(int input, int mode);

  // ---- Choices (InPutDlgSelect.cpp) --------------------------------------------
  void OnInputButton(int input);
  void OnSelectInputCh(int input);
  void OnDeviceInputCh(int input);
  void OnSyncInputCh(BOOL flag, int previous);
  void SelectInputMode(int mode);
  void OnSourceButton();
  void SelectSource(int source);
  void OnHiLevel1Way();
  void OnHiLevel2Way();
  // The input buttons in their slots and the connectors of inputs 1 and 3,
  // by the availability byte (0-3; another value changes nothing).
  void ArrangeInputButtons();
  // The EQ locked (or not) by the device's input flag.
  void ApplyInputFlag();

  // ---- What the page shows (tests read it) ---------------------------------------
  // The band rows (row r's controls: Bands().Row(r)).
  CBandRows& Bands() { return m_bands; }
  CFStatic& Graph() { return m_graph; }
  CBitButton& InputButton(int input);
  CBitButton& ModeButton(int mode);
  CBitButton& SourceButton() { return m_source; }
  CBitButton& HiLevelButton(int way) { return way == 0 ? m_hiLevel1 : m_hiLevel2; }
  CBitButton& AllBypassButton() { return m_allBypass; }
  CBitButton& EqModeButton() { return m_eqMode; }
  CBitButton& ResetEqButton() { return m_resetEq; }
  CBitButton& GeqLabel() { return m_geqLabel; }
  CBitButton& InputName() { return m_inputName; }
  CInMode_Dlg& SelectorBar() { return m_selector; }
  // The mixer source popup (items 174-180).
  QMenu* SourceMenu() const { return m_pSourceMenu; }
  CMusic_InData* CurrentInput() const { return m_pMusicData; }
  bool IsGeqLayout() const { return m_bands.IsGeqLayout(); }
  CFontStatic* HighlightedLabel() const { return m_bands.HighlightedLabel(); }
  CNumEdit* ActiveEdit() const { return m_bands.ActiveEdit(); }
  // The slot rectangle of the template's button k (slots 0-5).
  QRect InputSlot(int slot) const;
  int BackgroundId() const;
  // The band rows' ids and look.
  static BandRowsConfig BandConfig();

  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  bool OnCommand(int id, UINT code) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange() override;
  void paintEvent(QPaintEvent* event) override;

private:
  // ---- Set-up and language (InPutDlg.cpp)
  void InitControls();
  void InitSelectorBar();
  void SetLanguageImages(bool chinese);
  void SetInputButtonImages();
  void UpdateInputImage();

  // ---- Choices (InPutDlgSelect.cpp)
  void NotifyInputChange();
  void MakeCurrent(int input);
  void SendInputChoice();
  void ShowModeInputButtons();
  void ShowHiLevel();
  void SetSourceImages(int source);
  void SetHiLevel(int value);
  void SendSystemItem(int subType);

  // ---- EQ (InPutDlgBands.cpp)
  void InitBands();
  void ApplyEqLayout(BOOL geq);
  void AfterBandEdit(int row, CBandRows::Edit what);
  void RefreshAllBypass();
  void OnAllBypass();
  void OnResetEQ();
  void OnEqMode();
  void OnEqGraphChanged(int band, int channel);
  void OnEqGraphFocusBand(int band, int channel);
  CFilter* Band(int row) const;

  CKTV_Data* m_pKTVData = nullptr;
  CMusic_InData* m_pMusicData = nullptr;
  IViewServices* m_pServices = nullptr;

  CBandRows m_bands;
  CFStatic m_graph;
  CBitButton m_hiLevel1, m_hiLevel2;
  CBitButton m_geqLabel;
  std::array<CBitButton, MODE_COUNT> m_modes;
  CBitButton m_eqMode, m_resetEq, m_allBypass;
  std::array<CBitButton, INPUT_COUNT> m_inputs;
  CBitButton m_source;
  CBitButton m_inputName;
  CInMode_Dlg m_selector;
  QMenu* m_pSourceMenu = nullptr;
  std::array<QRect, INPUT_COUNT> m_inputSlots;
  bool m_bInitialised = false;
};
