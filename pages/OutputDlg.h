// The output page of the main form (template 136): edits one output at a
// time, the current output g_nCurOutCh, with its EQ graph, ten band rows
// (eight on outputs 5 and 6), the shapes of its first and last band, its
// high-pass and low-pass cut filters, its EQ mode and the master level.
// Every edit goes into the model through its setters (which stamp it, so
// the sync pass sends it) and to the same element of every other output of
// the current output's link group; only ALL BYPASS, the EQ-mode switch and
// the EQ reset go to the device at once, through the main view.
//
// The page never shows a stale value: the view reloads it whenever it shows
// it (OnShownByView) and whenever device or preset data arrives
// (RefreshFromModel), and a channel change reloads every control, the
// PEQ/GEQ layout included.
//
// The band rows are the shared band-row component (CBandRows, configured
// by the page's id table and look, OutputDlgBands.cpp); the page adds what
// is the output's own: the copy to linked outputs, ALL BYPASS, the edge
// bands, the cut filters, the master group.
//
// One class in several files: OutputDlg.cpp (set-up, language, painting,
// keys, master group), OutputDlgRefresh.cpp (channel selection and
// refresh), OutputDlgCutFilters.cpp, OutputDlgEdgeBands.cpp and
// OutputDlgBands.cpp (the band rows' configuration and after-edit hook, ALL
// BYPASS, EQ mode and reset, graph and fader notices).
#pragma once

#include "controls/BitButton.h"
#include "controls/BitmapSlider.h"
#include "controls/CFStatic.h"
#include "controls/ComBoxBtn.h"
#include "controls/FontStatic.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "controls/XPButton.h"
#include "pages/BandRows.h"
#include "pages/OutRoute_Dlg.h"
#include "pages/VehicleDiagram.h"
#include "platform/qt/DialogWindow.h"
#include "shell/IViewServices.h"
#include "shell/ViewPage.h"

#include <QImage>

#include <array>

#include <string>
#include <vector>

class CFilter;
class CKTV_Data;
class CKTV_OutData;
struct CrossoverRecord;

class COutputDlg : public CDialogWindow, public IViewPage {
public:
  static constexpr int IDD = 136;
  static constexpr int ROW_COUNT = 15;    // rows in the template
  static constexpr int MAX_BANDS = 10;    // rows the page uses
  static constexpr int STRIP_COUNT = 8;   // one strip per output
  static constexpr int SHOWN_STRIPS = 6;  // outputs 7 and 8 have no strip on show

  // Control ids of a band row: base + row index.
  static constexpr int IDC_FREQ_EDIT = 5200;
  static constexpr int IDC_FREQ_SPIN = 5240;
  static constexpr int IDC_Q_EDIT = 4500;
  static constexpr int IDC_Q_SPIN = 4540;
  static constexpr int IDC_GAIN_EDIT = 5000;
  static constexpr int IDC_GAIN_SPIN = 5040;
  static constexpr int IDC_FADER = 5100;
  static constexpr int IDC_LABEL = 5280;
  static constexpr int IDC_BYPASS = 5320;
  // Other controls.
  static constexpr int IDC_GRAPH = 4000;
  static constexpr UINT WM_TOGGLE_OUTPUT_ON = WM_USER + 202;
  static constexpr int IDC_ALL_BYPASS = 1976;
  static constexpr int IDC_EQ_MODE = 5686;
  static constexpr int IDC_RESET_EQ = 5687;
  static constexpr int IDC_GEQ_LABELS = 5311;
  static constexpr int IDC_HP_TYPE = 1010;
  static constexpr int IDC_LP_TYPE = 1011;
  static constexpr int IDC_HP_SLOPE = 1012;
  static constexpr int IDC_LP_SLOPE = 1013;
  static constexpr int IDC_HP_FREQ = 1004;
  static constexpr int IDC_LP_FREQ = 1005;
  static constexpr int IDC_HP_SPIN = 1351;
  static constexpr int IDC_LP_SPIN = 1352;
  static constexpr int IDN_HP_TYPE = 1014;  // notify ids of the lists
  static constexpr int IDN_HP_SLOPE = 1015;
  static constexpr int IDN_LP_TYPE = 1016;
  static constexpr int IDN_LP_SLOPE = 1017;
  static constexpr int IDC_FIRST_PEAK = 2820;
  static constexpr int IDC_FIRST_SHELF = 2818;
  static constexpr int IDC_LAST_PEAK = 2821;
  static constexpr int IDC_LAST_SHELF = 2822;
  static constexpr int IDC_FIRST_SLOPE = 2823;
  static constexpr int IDC_SLOPE8 = 9578;
  static constexpr int IDC_LAST_SLOPE = 2824;
  static constexpr int IDN_FIRST_SLOPE = 2825;
  static constexpr int IDN_LAST_SLOPE = 2826;
  static constexpr int IDN_SLOPE8 = 9579;
  static constexpr int IDC_MASTER_FADER = 2571;
  static constexpr int IDC_MASTER_EDIT = 2572;
  static constexpr int IDC_MASTER_SPIN = 2573;
  static constexpr int IDC_MASTER_ON = 2574;
  static constexpr int IDC_PHASE = 4001;
  static constexpr int IDC_PHASE_MARK = 5084;
  static constexpr int IDC_PHASE_MARK_INVERTED = 5085;
  static constexpr int IDC_INPUT_SHOWN = 5688;
  static constexpr int IDC_LEVEL_PAGE = 5689;
  // The output map: lock, L/R link, reset, load, save.
  static constexpr int IDC_MAP_LOCK = 4700;
  static constexpr int IDC_LINK_LR = 4701;
  static constexpr int IDC_MAP_RESET = 4702;
  static constexpr int IDC_MAP_LOAD = 4703;
  static constexpr int IDC_MAP_SAVE = 4704;
  // The link marks (shown while the current output is linked) and the mark a group rebuild hides.
  static constexpr int IDC_LINK_MARK = 5080;  // 5080-5082
  static constexpr int IDC_GROUP_MARK = 5083;
  // The car under the position buttons.
  static constexpr int IDC_VEHICLE = 5090;
  static constexpr UINT IDB_VEHICLE = 7090;
  // The delay unit buttons' faces (the template gives their captions).
  static constexpr UINT IDB_UNIT = 4341;
  static constexpr UINT IDB_UNIT_HOVER = 4340;
  static constexpr UINT IDB_UNIT_CHECKED = 4342;

  // The page's ground by language and band count, and the input indicator
  // (+ input 0-5).
  static constexpr UINT IDB_PAGE_EN = 286;
  static constexpr UINT IDB_PAGE_CN = 287;
  static constexpr UINT IDB_PAGE_EN_8 = 759;
  static constexpr UINT IDB_PAGE_CN_8 = 758;
  static constexpr UINT IDB_INPUT_SHOWN_EN = 452;
  static constexpr UINT IDB_INPUT_SHOWN_CN = 459;
  // Marks: the GEQ row labels (unchecked English, checked Chinese), the phase
  // marks, and the graph's link mark with its group mark.
  static constexpr UINT IDB_GEQ_LABELS_EN = 797;
  static constexpr UINT IDB_GEQ_LABELS_CN = 796;
  static constexpr UINT IDB_PHASE_MARK = 712;
  static constexpr UINT IDB_PHASE_MARK_INVERTED = 713;
  static constexpr UINT IDB_GRAPH_LINK = 709;
  static constexpr UINT IDB_GRAPH_LINK_GROUP = 3990;
  // The master fader (channel, thumb, active thumb).
  static constexpr UINT IDB_MASTER_CHANNEL = 357;
  static constexpr UINT IDB_MASTER_THUMB = 358;
  static constexpr UINT IDB_MASTER_THUMB_ACTIVE = 282;
  // Drop-down faces: the cut filters' lists (normal, hover, disabled) and
  // the shelf slope lists (normal, hover).
  static constexpr UINT IDB_CUT_LIST = 697;
  static constexpr UINT IDB_CUT_LIST_HOVER = 698;
  static constexpr UINT IDB_CUT_LIST_DISABLED = 699;
  static constexpr UINT IDB_SLOPE_LIST = 2827;
  static constexpr UINT IDB_SLOPE_LIST_HOVER = 2828;
  // Edge-band shape buttons: normal, hover, pressed (also their checked face).
  static constexpr UINT IDB_PEAK = 2830;
  static constexpr UINT IDB_LOW_SHELF = 2833;
  static constexpr UINT IDB_HIGH_SHELF = 2836;
  // Buttons by language; a set of six is normal, hover and pressed, then the
  // same checked, each id one above the one before.
  static constexpr UINT IDB_MASTER_OFF = 529;     // three, then
  static constexpr UINT IDB_MASTER_ON = 526;      // three
  static constexpr UINT IDB_PHASE_EN = 4350;      // six
  static constexpr UINT IDB_PHASE_CN = 4360;      // six
  static constexpr UINT IDB_LEVEL_PAGE_EN = 691;  // three
  static constexpr UINT IDB_LEVEL_PAGE_CN = 694;  // three
  static constexpr UINT IDB_RESET_EQ_EN = 359;
  static constexpr UINT IDB_RESET_EQ_HOVER_EN = 360;
  static constexpr UINT IDB_RESET_EQ_CN = 7004;
  static constexpr UINT IDB_RESET_EQ_HOVER_CN = 7003;
  static constexpr UINT IDB_ALL_BYPASS_EN = 8820;
  static constexpr UINT IDB_ALL_BYPASS_HOVER_EN = 8821;
  static constexpr UINT IDB_ALL_BYPASS_ON_EN = 8822;
  static constexpr UINT IDB_ALL_BYPASS_ON_HOVER_EN = 8823;
  static constexpr UINT IDB_ALL_BYPASS_CN = 7000;
  static constexpr UINT IDB_ALL_BYPASS_HOVER_CN = 7005;
  static constexpr UINT IDB_ALL_BYPASS_ON_CN = 7002;
  static constexpr UINT IDB_ALL_BYPASS_ON_HOVER_CN = 7001;
  // The EQ mode button: PEQ (unchecked: normal, hover, pressed), GEQ
  // (checked: normal, hover).
  static constexpr UINT IDB_EQ_MODE_PEQ_EN = 740;
  static constexpr UINT IDB_EQ_MODE_HOVER_EN = 742;
  static constexpr UINT IDB_EQ_MODE_PRESSED_EN = 743;
  static constexpr UINT IDB_EQ_MODE_GEQ_EN = 742;
  static constexpr UINT IDB_EQ_MODE_GEQ_HOVER_EN = 741;
  static constexpr UINT IDB_EQ_MODE_PEQ_CN = 744;
  static constexpr UINT IDB_EQ_MODE_HOVER_CN = 747;
  static constexpr UINT IDB_EQ_MODE_PRESSED_CN = 747;
  static constexpr UINT IDB_EQ_MODE_GEQ_CN = 746;
  static constexpr UINT IDB_EQ_MODE_GEQ_HOVER_CN = 745;

  // Images of the band rows: fader channels (the first row's and the
  // others', PEQ and GEQ), thumbs (normal, active, outside the pass band)
  // and the bypass button (off, on; each with its hover face).
  static constexpr UINT IDB_FADER_PEQ = 610;
  static constexpr UINT IDB_FADER_PEQ_FIRST = 615;
  static constexpr UINT IDB_FADER_GEQ = 614;
  static constexpr UINT IDB_FADER_GEQ_FIRST = 616;
  static constexpr UINT IDB_FADER_THUMB = 611;
  static constexpr UINT IDB_FADER_THUMB_ACTIVE = 613;
  static constexpr UINT IDB_FADER_THUMB_OUTSIDE = 612;
  static constexpr UINT IDB_BYPASS_OFF = 8830;
  static constexpr UINT IDB_BYPASS_OFF_HOVER = 8831;
  static constexpr UINT IDB_BYPASS_ON = 8832;
  static constexpr UINT IDB_BYPASS_ON_HOVER = 8833;

  // The master level word the page offers, the device's whole range (0 OFF).
  static constexpr int MASTER_MAX = 66;
  static constexpr int MASTER_DB_OFFSET = 60;

  explicit COutputDlg(QWidget* parent = nullptr);
  ~COutputDlg() override;

  // Creates the page from its template as a hidden child of `parent`.
  BOOL Create(QWidget* parent);
  // The model root: the graph is attached to the outputs and shows output 1.
  void SetKTVData(CKTV_Data* data);
  // The view's services, which send at once (null: nothing is sent).
  void SetViewServices(IViewServices* services) { m_pServices = services; }

  // ---- The page contract (IViewPage) --------------------------------------
  CWindow& PageWindow() override { return *this; }
  void OnShownByView() override { RefreshPage(); }
  void RefreshFromModel() override { RefreshPage(); }
  void SetLanguage() override;
  // The lamps are the level/delay page's; the input choices the input page's.
  void OnDeviceStatus(const COutputLevelReadings& /*readings*/) override {}
  void OnDeviceInputChannel(int /*source*/, int channel) override { ShowInputChannel(channel); }
  void OnLinkClosed() override {}
  void RefreshInputSource() override {}
  void OnInputSourceChanged() override {}
  // The map lock: locked, the strips keep only what their roles allow.
  void ApplyMapLock() override;
  // After a file load: a lock without any role ends; a locked page shows an output with a role.
  void CheckMapLock() override;
  void ClearLinkedHighlights(int output) override;
  void OnLinksReset() override;
  // The output EQ and its graph's other curves are this page's.
  void OnModelChanged(ModelChange change) override {
    if (change != ModelChange::MusicEq) RefreshPage();
  }
  void OnMoveKey() override { FocusFirstDelayEdit(); }

  // ---- Channel selection and refresh ---------------------------------------
  LRESULT SelectChannel(WPARAM nChannel, LPARAM lParam = 0);
  // WM_TOGGLE_OUTPUT_ON (nothing sends it): output wParam's on state flips.
  LRESULT OnToggleOutputOn(WPARAM output);
  void RefreshPage();
  void RefreshChannel();
  void RefreshMasterLevel();
  // Tab or Return with no field focused (the page's keys and the view's):
  // the first visible delay field, else the first band's frequency.
  void FocusFirstDelayEdit();
  // The roles of outputs 1-6 on the vehicle diagram and the groups' link toggles.
  void RefreshDiagram();
  void ShowInputChannel(int nChannel);
  void ShowCurrentInputChannel();

  // ---- What the page shows (tests and the view read it) ------------------------
  int BandCount() const;
  bool IsGeqLayout() const { return m_nEQMode != 0; }
  CKTV_OutData* CurrentOutput() const { return m_pOutData; }
  CBandRows& Bands() { return m_bands; }
  CNumEdit& FreqEdit(int row) { return m_bands.Row(row).freq; }
  CNumSpin& FreqSpin(int row) { return m_bands.Row(row).freqSpin; }
  CNumEdit& QEdit(int row) { return m_bands.Row(row).q; }
  CNumSpin& QSpin(int row) { return m_bands.Row(row).qSpin; }
  CNumEdit& GainEdit(int row) { return m_bands.Row(row).gain; }
  CNumSpin& GainSpin(int row) { return m_bands.Row(row).gainSpin; }
  CBitmapSlider& Fader(int row) { return m_bands.Row(row).fader; }
  CFontStatic& Label(int row) { return m_bands.Row(row).label; }
  CXPButton& BypassButton(int row) { return m_bands.Row(row).bypass; }
  CFStatic& Graph() { return m_graph; }
  CXPButton& AllBypassButton() { return m_allBypass; }
  CXPButton& EqModeButton() { return m_eqMode; }
  CXPButton& ResetEqButton() { return m_resetEq; }
  CComBoxBtn& HighPassType() { return m_hpType; }
  CComBoxBtn& LowPassType() { return m_lpType; }
  CComBoxBtn& HighPassSlope() { return m_hpSlope; }
  CComBoxBtn& LowPassSlope() { return m_lpSlope; }
  CNumEdit& HighPassFreq() { return m_hpFreq; }
  CNumEdit& LowPassFreq() { return m_lpFreq; }
  CNumSpin& HighPassSpin() { return m_hpSpin; }
  CNumSpin& LowPassSpin() { return m_lpSpin; }
  CBitButton& FirstPeakButton() { return m_firstPeak; }
  CBitButton& FirstShelfButton() { return m_firstShelf; }
  CBitButton& LastPeakButton() { return m_lastPeak; }
  CBitButton& LastShelfButton() { return m_lastShelf; }
  CComBoxBtn& FirstShelfSlope() { return m_firstSlope; }
  CComBoxBtn& Shelf8Slope() { return m_slope8; }
  CComBoxBtn& LastShelfSlope() { return m_lastSlope; }
  CBitmapSlider& MasterFader() { return m_masterFader; }
  CNumEdit& MasterEdit() { return m_masterEdit; }
  CBitButton& MasterOnButton() { return m_masterOn; }
  CBitButton& PhaseButton() { return m_phase; }
  CBitButton& PhaseMark(bool inverted) { return inverted ? m_phaseMarkInverted : m_phaseMark; }
  CBitButton& InputShown() { return m_inputShown; }
  CBitButton& GeqLabels() { return m_geqLabels; }
  CVehicleDiagram& Diagram() { return m_diagram; }
  COutRoute_Dlg& Strip(int output) { return m_strips[static_cast<size_t>(output) % STRIP_COUNT]; }
  CBitButton& MapLockButton() { return m_mapLock; }
  CBitButton& LinkLRButton() { return m_linkLR; }
  CBitButton& MapButton(int id);
  CBitButton& LinkMark(int i) { return m_linkMarks[static_cast<size_t>(i) % 3]; }
  // The highlighted band label and the active edit (null: none).
  CFontStatic* HighlightedLabel() const { return m_bands.HighlightedLabel(); }
  CNumEdit* ActiveEdit() const { return m_bands.ActiveEdit(); }
  // The thumb image a band fader shows (611 normal, 612 outside the pass band).
  UINT ThumbOf(int row) const { return m_bands.ThumbOf(row); }
  // The background the page paints now.
  int BackgroundId() const;

  // ---- Strips and links (OutputDlgStrips.cpp) ---------------------------------------
  void RefreshStrips();
  // The other outputs of `output`'s link group highlighted: strips selected, link marks, roles marked.
  void SetLinkedHighlights(int output);
  // The strips of `output`'s link group show their levels again.
  void RefreshLinkedStripLevels(int output);
  void ShowLinkMarks(bool show);

  // ---- Display helpers ------------------------------------------------------------
  void MarkBand(int nBand) { m_bands.MarkBand(nBand); }
  void ShowPhaseMark(BOOL bPhase);
  // The output's phase as the model holds it, on its strip and, for the
  // current output, on the phase button and mark.
  void ShowOutputPhase(int output);
  void ShowGeqLayout(BOOL bGeq);
  void UpdateGainThumbs();

  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  bool OnCommand(int id, UINT code) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // Text colours of a band label.
  static constexpr COLORREF LABEL_COLOUR = RGB(0xd8, 0xde, 0xe9);
  static constexpr COLORREF LABEL_HIGHLIGHT = RGB(0xff, 0x40, 0x40);
  // The band rows' ids and look.
  static BandRowsConfig BandConfig();
  // The diagram's position buttons and unit images.
  static VehicleDiagramConfig DiagramConfig();

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange() override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

private:
  // ---- Set-up (OutputDlg.cpp)
  void InitControls();
  void InitMasterGroup();
  void InitCutFilterControls();
  void InitEdgeBandControls();
  void FillTypeList(CComBoxBtn& list);
  void SetLanguageImages(bool chinese);
  // The master group.
  void ApplyMasterFader();
  void OnMasterOn();
  void OnMasterLevelEdit();
  void SetMasterPending();

  // ---- Delays, phase, the level page (OutputDlgDelays.cpp)
  void InitDiagram();
  // A position button: its output becomes the current one.
  void OnPositionButton(int buttonId, int output);
  void OnPhase();
  void OnShowLevelPage();

  // ---- The key ring (OutputDlgFocus.cpp)
  static std::vector<int> RingOrder();
  void InitFocusRing();
  CWindow* RingField(int key);
  bool IsRingFieldShown(int key);
  int FocusedStrip() const;
  static bool IsEditFocused();

  // ---- Strips (OutputDlgStrips.cpp)
  void InitStrips();
  void SetStripsData(CKTV_Data* data);
  void SelectCurrentStrip();
  void ShowLinkedHighlights(int output, bool on);

  // ---- Roles, the output map, the map lock, the L/R link (OutputDlgRoles.cpp)
  void InitMapButtons();
  void SetMapImages(bool chinese);
  LRESULT OnStripRole(WPARAM output, LPARAM role);
  LRESULT OnStripPaste(WPARAM source, LPARAM target);
  void RefreshCutFilters();
  void RebuildGroups();
  void ClearDiagram();
  void ApplyMapRoles(const std::array<int, 8>& roles, const CrossoverRecord* xovers);
  void SetMapRoles(const std::array<int, 8>& roles, const CrossoverRecord* xovers);
  void OnResetMap();
  void OnLoadMap();
  void OnSaveMap();
  void OnMapLock();
  void SetMapLock(bool locked);
  void OnLinkLR();
  int AskBox(const char* chinese, const char* english, UINT type) const;

  // ---- Refresh (OutputDlgRefresh.cpp)
  void LoadBands();
  void LoadEdgeBand(int i, const CFilter& band);
  // The shelf slope list of the first or last band.
  CComBoxBtn& ShelfSlopeList(int nBand);
  // Shows and places the band rows for the band count, the EQ mode and the
  // edge-band shapes, and the controls that stand in their places.
  void LayoutBandRows();
  void PlaceLastBandButtons();
  bool IsShelf(int band) const;

  // ---- Cut filters (OutputDlgCutFilters.cpp)
  LRESULT OnDropListSelect(WPARAM nListId, LPARAM nIndex);
  void OnHighPassType();
  void OnLowPassType();
  void OnHighPassSlope();
  void OnLowPassSlope();
  void OnCutFreq(bool highPass);
  void OnCutType(CComBoxBtn& list, bool highPass);
  void OnCutSlope(CComBoxBtn& slopeList, CComBoxBtn& typeList, bool highPass);
  void FillCutSlopeList(CComBoxBtn& list);
  static void ShowListChoice(CComBoxBtn& list, int index, const std::string& text);
  void EnableCutTypeList(int nSlope, CComBoxBtn& list);
  void LoadCutFilter(bool highPass);
  void LinkCutFreq(bool highPass);

  // ---- Edge bands (OutputDlgEdgeBands.cpp)
  void OnFirstBandPeaking();
  void OnFirstBandShelf();
  void OnLastBandPeaking();
  void OnLastBandShelf();
  void ApplyEdgeBandShape(int nBand, int type);
  void OnShelfSlope(int nBand, CComBoxBtn& list);
  void FinishShapeEdit(int nBand);

  // ---- Band editing (OutputDlgBands.cpp)
  void InitBands();
  // After the band rows changed a band: the linked outputs take the same.
  void AfterBandEdit(int nBand, CBandRows::Edit what);
  void OnAllBypass();
  void OnEqMode();
  void OnResetEq();
  void OnEqGraphChanged(int index);
  void OnMasterFaderMoved(bool released);
  void UpdateAllBypassButton();
  void LinkBandAll(int nBand);
  void LinkAllBypass(BOOL state);
  void OnEqGraphCutFilter(bool highPass);
  // Focus on the page's own fields of the key ring.
  void OnExtraFieldFocus(int id);
  CFilter* Band(int nBand) const;

  CKTV_Data* m_pKTVData = nullptr;
  CKTV_OutData* m_pOutData = nullptr;
  IViewServices* m_pServices = nullptr;

  CBandRows m_bands;
  CVehicleDiagram m_diagram;
  CBitButton m_vehicle;
  std::array<COutRoute_Dlg, 8> m_strips;
  CBitButton m_mapLock, m_linkLR, m_mapReset, m_mapLoad, m_mapSave;
  std::array<CBitButton, 3> m_linkMarks;
  CBitButton m_groupMark;
  // Edge bands.
  CBitButton m_firstPeak, m_firstShelf, m_lastPeak, m_lastShelf;
  CComBoxBtn m_firstSlope, m_slope8, m_lastSlope;
  CBitButton m_geqLabels;
  // Cut filters.
  CComBoxBtn m_hpType, m_lpType, m_hpSlope, m_lpSlope;
  CNumEdit m_hpFreq, m_lpFreq;
  CNumSpin m_hpSpin, m_lpSpin;
  // Graph and EQ buttons.
  CFStatic m_graph;
  CXPButton m_allBypass, m_eqMode, m_resetEq;
  // Master.
  CBitmapSlider m_masterFader;
  CNumEdit m_masterEdit;
  CNumSpin m_masterSpin;
  CBitButton m_masterOn;
  // The output's own.
  CBitButton m_phase, m_phaseMark, m_phaseMarkInverted, m_inputShown, m_levelPage;

  int m_nEQMode = 0;
  // The output shown by the previous refresh (the page's background follows its band count).
  int m_nPrevOutCh = 0;
  bool m_bInitialised = false;
};
