// The output page of the main form (template 136): edits one output at a
// time, the current output g_nCurOutCh, with its EQ graph, ten band rows
// (eight on outputs 5 and 6), the shapes of its first and last band, its
// high-pass and low-pass cut filters, its EQ mode and the master level.
// Every edit goes into the model through its setters (which stamp it, so
// the sync pass sends it), and the model copies it to the same element of
// every other output of the current output's link group; only ALL BYPASS,
// the EQ-mode switch and the EQ reset go to the device at once, through the
// main view. Each edit asks the link's door first (pages/PageDoor.h's
// MayEditChannel): refused, nothing changes and the controls show the model.
//
// The page never shows a stale value: the view reloads it whenever it shows
// it (OnShownByView) and whenever device or preset data arrives
// (RefreshFromModel), and a channel change reloads every control, the
// PEQ/GEQ layout included.
//
// The band rows are the shared band-row component (CBandRows, configured
// by the page's id table and look, OutputDlgBands.cpp); the page adds what
// is the output's own: ALL BYPASS, the edge bands, the cut filters, the
// master group. Its control and image ids are in OutputDlgIds.h; its strips
// reach it through IOutputStripHost.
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
#include "pages/IOutputStripHost.h"
#include "pages/OutRoute_Dlg.h"
#include "pages/OutputDlgIds.h"
#include "pages/VehicleDiagram.h"
#include "platform/qt/DialogWindow.h"
#include "shell/IViewServices.h"
#include "shell/ViewPage.h"

#include <QImage>

#include <array>
#include <optional>
#include <string>
#include <vector>

class CFilter;
class CKTV_Data;
class CKTV_OutData;
struct CrossoverRecord;

class COutputDlg : public CDialogWindow, public IViewPage, public IOutputStripHost {
public:
  static constexpr int IDD = 136;
  static constexpr int ROW_COUNT = 15;    // rows in the template
  static constexpr int MAX_BANDS = 10;    // rows the page uses
  static constexpr int STRIP_COUNT = 8;   // one strip per output
  static constexpr int SHOWN_STRIPS = 6;  // outputs 7 and 8 have no strip on show
  // The page's control and image ids are in OutputDlgIds.h.
  static constexpr UINT WM_TOGGLE_OUTPUT_ON = WM_USER + 202;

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
  CVehicleDiagram& Diagram() { return m_diagram; }
  COutRoute_Dlg& Strip(int output) { return m_strips[static_cast<size_t>(output) % STRIP_COUNT]; }
  // The highlighted band label and the active edit (null: none).
  CFontStatic* HighlightedLabel() const { return m_bands.HighlightedLabel(); }
  CNumEdit* ActiveEdit() const { return m_bands.ActiveEdit(); }
  // The thumb image a band fader shows (611 normal, 612 outside the pass band).
  UINT ThumbOf(int row) const { return m_bands.ThumbOf(row); }
  // The background the page paints now.
  int BackgroundId() const;

  // ---- Strips and links (OutputDlgStrips.cpp) ---------------------------------------
  // The strips are made in the page and post their requests to it.
  CDialogWindow& StripParent() override { return *this; }
  void RefreshStrips();
  // The other outputs of `output`'s link group highlighted: strips selected, link marks, roles marked.
  void SetLinkedHighlights(int output);
  // The strips of `output`'s link group show their levels again.
  void RefreshLinkedStripLevels(int output) override;
  // A strip's edit asks the link's door through the page's services.
  bool AllowsChannelEdit() override;
  void ShowLinkMarks(bool show);

  // ---- Display helpers ------------------------------------------------------------
  void MarkBand(int nBand) { m_bands.MarkBand(nBand); }
  void ShowPhaseMark(BOOL bPhase);
  // The output's phase as the model holds it, on its strip and, for the
  // current output, on the phase button and mark.
  void ShowOutputPhase(int output) override;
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
  int AskBox(const std::string& text, UINT type) const;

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
  CNumEdit& CutFreqField(bool highPass);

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
  void LinkAllBypass(const std::optional<CDoorPass>& pass, BOOL state);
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
