// The main form view (form 101): the hub of the program. It is the link's
// view (CLinkView: link state, command object, transports, I/O thread,
// start-up read, transfers, preset files) with real windows behind the
// link's hooks, hosts the three channel pages in its page host (each one an
// IViewPage, built by the factory PageRegistry.h holds for it), switches
// them with its page buttons, tells them what the device and the file
// commands report, paints its background, lets the user drag the borderless
// main window by it, and offers the pages the services that queue frames at
// once (IViewServices, QRB517ViewServices.cpp).
#pragma once

#include "link/ChannelEdits.h"
#include "link/LinkView.h"
#include "platform/qt/DialogWindow.h"
#include "platform/qt/FileDialogPresenter.h"
#include "shell/IViewServices.h"
#include "shell/PageRegistry.h"
#include "shell/ViewPage.h"

#include <QPoint>
#include <QPointer>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

class CAdv_Seting;
class CProgramDlg;
class CBitButton;
class CBitmapStatic;
class CDisplayDlg;
class CEnTabCtrl;
class CFontStatic;
class CGradientProgressCtrl;
class CShow_Link;
class CPhaseRelay;
class CStatusNoticeFilter;
class CTransferCover;
class CWindowButtons;
class CKTV_Data;
class CLockDataDlg;
class CMsgBox;
class CQRB517Doc;
class CXPButton;
class IModalPage;
class QLineEdit;
class QMenu;

// Form and control ids of the view.
constexpr int IDD_QRB517_FORM = 101;
constexpr int IDC_TITLE = 2828;
constexpr int IDC_SOURCE_HILEVEL = 2826;
constexpr int IDC_SOURCE_AUX = 2818;
constexpr int IDC_SOURCE_PHONE = 2827;
constexpr int IDC_LINK_STATUS = 2776;
constexpr int IDC_LINK_REASON = 2780;  // why the link last failed, beside the bar
constexpr int IDC_MINIMIZE = 2772;
constexpr int IDC_EXIT = 2773;
constexpr int IDC_PRESET_NAME = 2770;
constexpr int IDC_PAGE_OUTPUT = 2561;
constexpr int IDC_PAGE_INPUT = 2562;
constexpr int IDC_PAGE_LEVEL = 2563;
constexpr int IDC_MODE_PRESET_1 = 2066;  // 2066-2069: mode presets 0-3
constexpr int IDC_NAME_EDIT = 1002;
constexpr int IDC_PRESET_MENU = 8801;
constexpr int IDC_SYSTEM_MENU = 8802;
constexpr int IDC_SYSTEM_DLG = 8803;
constexpr int IDC_REPORT = 8804;
constexpr int IDC_TRANSFER_BAR = 1414;
constexpr int IDC_PAGE_HOST = 1368;
// Images of the form's buttons. A triple is normal, hover and pressed, one
// id apart; the source buttons' are ten apart (+ input 0-2).
constexpr UINT IDB_PAGE_INPUT_EN = 4303;  // triples
constexpr UINT IDB_PAGE_INPUT_CN = 4313;
constexpr UINT IDB_PAGE_OUTPUT_EN = 4300;
constexpr UINT IDB_PAGE_OUTPUT_CN = 4310;
constexpr UINT IDB_PAGE_LEVEL_EN = 4306;
constexpr UINT IDB_PAGE_LEVEL_CN = 4316;
constexpr UINT IDB_SOURCE_EN = 8101;
constexpr UINT IDB_SOURCE_CN = 8131;
constexpr UINT IDB_SOURCE_STEP = 10;
constexpr UINT IDB_MINIMIZE = 4946;
constexpr UINT IDB_MINIMIZE_HOVER = 4947;
constexpr UINT IDB_EXIT = 4948;
constexpr UINT IDB_EXIT_HOVER = 4949;
constexpr UINT IDB_MEMORY_EN = 8720;  // the preset popup's button, and its other faces
constexpr UINT IDB_MEMORY_OTHER_EN = 8730;
constexpr UINT IDB_MEMORY_CN = 8701;
constexpr UINT IDB_MEMORY_OTHER_CN = 8710;
constexpr UINT IDB_OPTIONS_EN = 8721;  // the system popup's button
constexpr UINT IDB_OPTIONS_OTHER_EN = 8731;
constexpr UINT IDB_OPTIONS_CN = 8702;
constexpr UINT IDB_OPTIONS_OTHER_CN = 8711;
constexpr UINT IDB_SYSTEM_EN = 8760;  // triples
constexpr UINT IDB_SYSTEM_CN = 8763;
constexpr UINT IDB_CONNECTED_EN = 8743;  // the connect button while a link is up
constexpr UINT IDB_CONNECTED_HOVER_EN = 8752;
constexpr UINT IDB_CONNECTED_CN = 8741;
constexpr UINT IDB_CONNECTED_HOVER_CN = 8750;
constexpr UINT IDB_DISCONNECTED_EN = 8753;  // ... and while none is
constexpr UINT IDB_DISCONNECTED_HOVER_EN = 8742;
constexpr UINT IDB_DISCONNECTED_CN = 8751;
constexpr UINT IDB_DISCONNECTED_HOVER_CN = 8740;
constexpr UINT IDB_MODE_PLAIN = 8770;     // triples of "1"-"4", three apart
constexpr UINT IDB_MODE_SELECTED = 8790;  // the same, selected
// Menus.
constexpr int IDR_PRESET_MENU = 112;
constexpr int IDR_SYSTEM_MENU = 113;
constexpr int IDR_CONNECT_MENU = 114;
constexpr int IDR_SPARE_MENU = 11;
constexpr UINT ID_MENU_LOAD_MACHINE_PRESET = 720;
constexpr UINT ID_MENU_SAVE_MACHINE_PRESET = 721;
constexpr UINT ID_MENU_DELETE_MACHINE_PRESET = 722;
constexpr UINT ID_MENU_LOAD_PC_PRESET = 723;
constexpr UINT ID_MENU_LOAD_ALL_PRESETS = 724;
constexpr UINT ID_MENU_SAVE_PC_PRESET = 725;
constexpr UINT ID_MENU_SAVE_ALL_PRESETS = 726;
constexpr UINT ID_MENU_FIRMWARE = 727;
constexpr UINT ID_MENU_ADVANCED = 728;
constexpr UINT ID_MENU_LANGUAGE = 729;
constexpr UINT ID_MENU_HELP = 730;
constexpr UINT ID_MENU_ABOUT = 731;

extern int g_bNoFirmwareMenu;
// The program folder (the executable's, never the current directory) and
// the help files in it, set at first display.
extern std::string g_szAppDir;
extern std::string g_szHelpFileCN;
extern std::string g_szHelpFileEN;

class CQRB517View : public CDialogWindow, public CLinkView, public IViewServices {
  // The exit's questions show the program's boxes and ask what the link holds.
  friend class CExitQuestions;

public:
  // The file dialog a preset-file command asks for, over `owner`.
  static FileDialogRequest FileDialogRequestOf(const PresetFileDialogRequest& request, QWidget* owner);

  CQRB517View(CQRB517Doc* document, QWidget* parent = nullptr);
  ~CQRB517View() override;

  CQRB517Doc* GetDocument() const { return m_pDocument; }
  void BindDocumentData();
  CKTV_Data* GetKTVData() const { return m_pKTVData; }

  // First display (runs once) and the form building it calls.
  void OnInitialUpdate();
  void CreatePages();
  // Shows a page (PAGE_*); with `switchPage` the current one is hidden first.
  void ShowPage(int page, BOOL switchPage);
  // The window of a page, built now when it was not yet (null before the
  // first display or for no page).
  CWindow* GetPage(int page) const;
  // The same page through its contract.
  IViewPage* GetViewPage(int page) const;
  CEnTabCtrl* GetPageHost() const { return m_pPageHost; }

  // Language: every text and image of the view (the pages too).
  void SetLanguage(BOOL toggle);
  void UpdateLanguageTexts();
  // A popup item's text from the string table in the language asked for
  // (empty for an id without one).
  static std::string MenuItemText(UINT id, bool chinese);
  // System menu 729 (removed from the menu at first display): the other language.
  void OnLanguage();
  void UpdateTitleAndPaths();
  // "Software\\MQ-T3_1.exe\\Line_Set": the EQ graph's other-curves switch.
  void LoadLineSetting();
  // Stores g_bShowOtherCurves there and redraws the output page's EQ graph.
  void SaveLineSetting() override;
  // Command 728 (its menu item is removed at start): the advanced settings, modal.
  void OnAdvanced();
  // Commands 720-722: the device preset manager in mode 0 (load), 1 (save
  // as) or 2 (delete), modal.
  void OnMachinePreset(int mode);
  void SelectPresetButton(int index, BOOL switchMode);

  // ---- The commands of the top bar and its popups, by the names of the
  // command table (QRB517ViewCommands.cpp). Popup 112:
  void OnLoadMachinePreset();    // 720: the preset manager, loading
  void OnSaveMachinePreset();    // 721: the preset manager, saving as
  void OnDeleteMachinePreset();  // 722: the preset manager, deleting
  void OnLoadPcPreset();         // 723: a single-preset file into the working preset
  void OnLoadAllPresets();       // 724: an all-presets file to the device
  void OnSavePcPreset();         // 725: the working preset to a file
  void OnSaveAllPresets();       // 726: every preset of the device to a file
  // Popup 113 (727 is the firmware update, 728 the advanced settings):
  // the help file of the language shown, from the program's folder, through
  // the desktop; "Not find help file!" when there is none or it cannot open.
  void OnHelp();      // 730
  void OnAbout();     // 731: the version box
  void OnMinimize();  // 2772
  // WM_SETTINGCHANGE: the work area (47) or an unnamed setting (0) refresh
  // the title and repaint the main window.
  void OnSettingChange(UINT setting);
  // The System button (8803): its window (shell/ModalPage.h) runs modally
  // over the main window and is destroyed when it closes.
  void OnSystemDlg();
  // That window while it runs (null otherwise).
  CDialogWindow* GetSystemDialog() const { return m_pSystemWindow.data(); }

  // The exit's link shut-down (I/O thread, USB claim, ping thread); every
  // way of closing runs it, only the first call does anything.
  void ShutdownLinkOnce();
  bool HasShutDownLink() const { return m_bLinkShutDown.load(); }
  // The exit's questions every close a person starts asks (the main window
  // asks them; shell/ExitQuestions.h): true to go on closing, false to stay.
  bool ConfirmExit();

  // Window messages: the link's, then the view's commands.
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  bool OnCommand(int id, UINT code) override;
  // Tab and Return belong to the pages: on the output page they first bring
  // the focus to its delay fields, and never walk the form's controls or
  // press its buttons; Escape gives the view the focus. Nothing closes.
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // ---- Services to the pages (IViewServices, QRB517ViewServices.cpp).
  CDoorPass PassDoor(UserSend action) override { return Gate().PassDoor(action); }
  void SendSystemItem(int subType, int argument) override { Gate().SendSystemItem(subType, argument); }
  void SetMasterPending(BOOL flag) override { Gate().SetMasterPending(flag); }
  void SetModePending(BOOL flag) override { Gate().SetModePending(flag); }
  // The transfers' hook too (an all-presets file's input choice queued).
  void FlushDeviceStatus() override;
  void InputChosen() override;
  void SendMusicChannel(const CDoorPass& pass, int channel) override { Transfers().SendMusicChannel(pass, channel); }
  void SendOutputChannels(const CDoorPass& pass, const std::vector<int>& channels) override {
    Transfers().SendOutputChannels(pass, channels);
  }
  void SendOutputRouting(const CDoorPass& pass, int output, BOOL all) override {
    m_channelEdits.SendOutputRouting(pass, output, all);
  }
  // The groups follow the roles; every page is loaded again from the model.
  void RebuildLinkGroups() override;
  void RefreshOutputChannel() override;
  int ApplyLinkLR(const CDoorPass& pass, int direction) override { return m_channelEdits.ApplyLinkLR(pass, direction); }
  void PasteOutputChannel(const CDoorPass& pass, int source, int target) override {
    m_channelEdits.PasteOutputChannel(pass, source, target);
  }
  // The model is reset (CChannelEdits), then the pages that show it reload.
  void ResetOutputEQ(const CDoorPass& pass) override;
  void ResetMusicEQ(const CDoorPass& pass, int channel) override;
  BOOL SaveOutputMapFile() override { return CLinkView::SaveOutputMapFile(); }
  std::optional<OutputMapContent> ReadOutputMapFile() override { return CLinkView::ReadOutputMapFile(); }
  void ShowLevelPage() override;
  // Another window changed the input source: the page shown shows it.
  void RefreshInputSource() override;
  void OnLongCommandDone(LPARAM result);
  // The whole-channel edits behind the services above.
  CChannelEdits& ChannelEdits() { return m_channelEdits; }

  // ---- Parts for tests and the frame.
  CDisplayDlg* GetDisplayDlg() const { return m_pDisplayDlg; }
  // What the user can reach while the link is busy (shell/TransferCover.h).
  CTransferCover* GetTransferCover() const { return m_pCover.get(); }
  CGradientProgressCtrl* GetTransferBar() const { return m_pTransferBar; }
  // The hidden helper that shows self-closing boxes (child 1000).
  CMsgBox* GetMsgBox() const { return m_pMsgBox; }
  CShow_Link* GetLinkText() const { return m_pLinkText; }
  CFontStatic* GetLinkReason() const { return m_pLinkReason; }
  CBitButton* GetPageButton(int page) const;
  CBitButton* GetSourceButton(int value) const;
  CXPButton* GetConnectButton() const { return m_pConnect; }
  // The main window's own minimise and close (shell/WindowButtons.h).
  CBitButton* GetMinimizeButton() const { return m_pMinimize; }
  CBitButton* GetExitButton() const { return m_pExit; }
  CXPButton* GetModeButton(int index) const { return m_apMode[static_cast<size_t>(index)]; }
  CBitButton* GetPresetNameDisplay() const { return m_pPresetName; }
  QMenu* GetMenu(int resourceId) const;
  const QRect& GetDragRect() const { return m_dragRect; }
  // The communication monitor, made hidden once the first screen is painted.
  CLockDataDlg* GetLockDataDlg() const { return m_pLockDataDlg; }

protected:
  // ---- The link's UI hooks.
  void ShowLinkState(BOOL connected) override;
  int ShowMsgBox(const std::string& text, UINT type, int displayCode) override;
  UINT TrackConnectMenu(const std::vector<LinkMenuItem>& items) override;
  void ShowTransferProgress(BOOL ownedByDialog) override;
  void EndTransferProgress() override;
  void ClearLinkDisplays() override;
  void SetViewProgressRange(int upper) override;
  void ShowSourceMode(int value) override;
  void ShowCurrentMode() override;
  void ShowPresetNameText(const std::string& display) override;
  void RefreshAfterCurrentPreset() override;
  int ShowFileMessage(const std::string& text, UINT type, int displayCode) override;
  void SetFactoryResetProgress() override;
  void ShowLinkError(LinkError error) override;
  // Open and save dialogs of the preset files and the firmware file, owned by the view.
  std::optional<std::string> ChoosePresetFile(const PresetFileDialogRequest& request) override;
  // ---- What the link and the file commands ask of the pages (the pages'
  // contract, ViewPage.h, says who hears each).
  void ApplyMapLock() override;
  void ShowDeviceInputChannel(int source, int channel) override;
  void UpdateOutputLamps(const COutputLevelReadings& readings) override;
  void RefreshInputSourceAfterLoad() override;
  void RefreshOutputsAfterLoad() override { RefreshOutputChannel(); }
  void RebuildLinkGroupsAfterLoad() override { RebuildLinkGroups(); }
  void CheckMapLockAfterLoad() override;
  // The advanced settings while they are open.
  void EnableAdvFactoryReset(BOOL enable) override;
  void RefreshAdvancedSettings() override;
  void RefreshPresetManager() override;
  void UpdateAdvancedSourceBitmaps() override;

  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void BindControls();
  QLineEdit* NameEdit();
  void CreatePageWindows();
  IViewPage* CreatePageWindow(int page) const;
  // What the first screen does not show, made once it is painted: the
  // other pages and the communication monitor.
  void CreateRemainingWindows();
  // Runs `hook` on each page built so far, in page order.
  void ForEachPage(const std::function<void(IViewPage&)>& hook) const;
  // The page built so far (null: not yet), and the page shown.
  IViewPage* BuiltPage(int page) const;
  IViewPage* ShownPage() const;
  void CreateMenus();
  void SetLanguageImages();
  void ShowLinkReason();
  void SetMenuTexts();
  void OnPresetMenu();
  void OnSystemMenu();
  // The popups' items, by command id: true when the id is one of theirs.
  bool OnMenuCommand(UINT id);
  void CreateMonitor();
  // The screen's work area changed: the title again (WM_SETTINGCHANGE).
  void WatchWorkArea();
  // System menu 727: the firmware-update dialog, modal over the view.
  void OnFirmwareUpdate();
  void OnPresetButton(int index);
  void OnExit();
  // The popup under `button` (its left edge, 2 pixels below), through the
  // popup presenter; the id chosen, 0 for none.
  UINT TrackPopup(QMenu& menu, QWidget* button);
  CBitButton* PageButtonOf(int page) const;

  CQRB517Doc* m_pDocument;
  // What the link posts to the view passes through it (see the class).
  std::shared_ptr<CStatusNoticeFilter> m_pStatusFilter;
  CKTV_Data* m_pKTVData = nullptr;

  CBitmapStatic* m_pTitle = nullptr;
  std::array<CBitButton*, 3> m_apSource{};  // 2826, 2827, 2818 (inputs 1, 2, 3)
  CShow_Link* m_pLinkText = nullptr;
  CFontStatic* m_pLinkReason = nullptr;
  LinkError m_shownLinkError = LinkError::None;  // until the next connection
  CBitButton* m_pMinimize = nullptr;
  CBitButton* m_pExit = nullptr;
  std::unique_ptr<CWindowButtons> m_pWindowButtons;  // the two above, on the main window
  CBitButton* m_pPresetName = nullptr;
  std::array<CBitButton*, PAGE_COUNT> m_apPageButton{};  // by page: 2562, 2561, 2563
  std::array<CXPButton*, 4> m_apMode{};                  // mode presets 0-3: 2066-2069
  QLineEdit* m_pNameEdit = nullptr;                      // made at first use (NameEdit())
  CXPButton* m_pPresetMenuButton = nullptr;
  CXPButton* m_pSystemDlgButton = nullptr;
  CXPButton* m_pReportButton = nullptr;
  CXPButton* m_pSystemMenuButton = nullptr;
  CXPButton* m_pConnect = nullptr;
  CGradientProgressCtrl* m_pTransferBar = nullptr;
  CEnTabCtrl* m_pPageHost = nullptr;
  // The page shown first is built with the form, the others right after the
  // form's first paint (or when first asked for), by the factories set then.
  mutable std::array<IViewPage*, PAGE_COUNT> m_apPage{};
  std::array<PageFactory, PAGE_COUNT> m_aPageFactory{};
  bool m_bRemainingWindowsPosted = false;

  QMenu* m_pPresetMenu = nullptr;
  QMenu* m_pSystemMenu = nullptr;
  QMenu* m_pConnectMenu = nullptr;
  QMenu* m_pSpareMenu = nullptr;
  CLockDataDlg* m_pLockDataDlg = nullptr;  // a window of its own, owned by the view

  CDisplayDlg* m_pDisplayDlg = nullptr;
  std::unique_ptr<CTransferCover> m_pCover;
  // The pages hear the link's phase reach Closed through it.
  std::unique_ptr<CPhaseRelay> m_pPagesRelay;
  // The System button's window while it runs.
  IModalPage* m_pSystemPage = nullptr;
  // The advanced settings while they run.
  QPointer<CAdv_Seting> m_pAdvanced;
  QPointer<CProgramDlg> m_pPresetManager;
  QPointer<CDialogWindow> m_pSystemWindow;
  CMsgBox* m_pMsgBox = nullptr;  // a child: it goes with the view
  QFont m_fontA;
  QFont m_fontB;

  QRect m_dragRect;
  QPoint m_dragStart;
  int m_bDragging = 0;
  bool m_bInitialised = false;
  std::atomic<bool> m_bLinkShutDown{false};

  CChannelEdits m_channelEdits{*this};
};
