// The transfer-progress dialog (template 104, always at the template's
// size: never maximised nor resized): stands in front of the middle of the
// window it covers while a transfer with the device runs
// (from the link coming up until the device's data are in, too), blinks its
// text, shows the bar the link steps, disables every window open (the view,
// the device dialogs, the System window, any box or question) and every
// window that opens while it shows, closes the menus open when it comes up,
// and ends itself, giving them their input back, on the first 200 ms tick
// after g_bBusy dropped; then what the data taken in had to say is said
// (DeferredNotices.h). It stands where it hides no open box. The Wi-Fi
// factory-reset variant advances the bar itself and ends on the 13th tick
// after the reset.
#pragma once

#include "platform/qt/DialogWindow.h"

#include <QPointer>
#include <QSize>

#include <memory>
#include <vector>

class CFontStatic;
class CGradientProgressCtrl;
class CGradientProgressSink;
class IProgressSink;

constexpr int IDD_DISPLAY_DLG = 104;
constexpr int IDC_DISPLAY_TEXT = 1433;
constexpr int IDC_DISPLAY_BAR = 2777;
// A window with this property set true stays usable while a transfer runs
// (the firmware update, whose own link's read follows the update; the exit
// question), and so do the windows it opens.
constexpr const char* kUsableDuringTransfers = "ktvUsableDuringTransfers";

class CDisplayDlg : public CDialogWindow {
public:
  // While one lives, a window that opens under the dialog stays usable:
  // the exit's boxes, so a person can always leave.
  class CUsableWindows {
  public:
    CUsableWindows();
    ~CUsableWindows();
    CUsableWindows(const CUsableWindows&) = delete;
    CUsableWindows& operator=(const CUsableWindows&) = delete;
  };

  static constexpr UINT TIMER_PROGRESS = 8;
  static constexpr int TICK_MS = 200;
  static constexpr int FACTORY_RESET_UPPER = 110;

  // `view` is the window disabled by an ordinary transfer.
  explicit CDisplayDlg(QWidget* view);
  ~CDisplayDlg() override;

  BOOL OnInitDialog();
  void ShowProgress(BOOL ownedByDialog);
  void EndProgress();
  void SetFactoryResetMode(int unused = 0);
  void OnTimer(UINT id) override;

  CGradientProgressCtrl* GetProgressBar() const { return m_pBar; }
  // The bar as the link steps it from the I/O thread (g_pProgressCtrl).
  IProgressSink* GetProgressSink() const;
  CFontStatic* GetTextStatic() const { return m_pText; }
  bool IsFactoryReset() const { return m_bFactoryReset; }
  bool IsOwnedByDialog() const { return m_bOwnedByDialog; }
  int GetStepCounter() const { return m_nCounter; }
  std::string GetText() const;
  // The dialog's ground and the two colours its text blinks between.
  static COLORREF GroundColour();
  static COLORREF TextColour();
  static COLORREF BlinkColour();

protected:
  // Neither the dialog keys nor the close box end it: only the transfer does.
  void OnOK() override {}
  void OnCancel() override {}
  void OnClose() override {}
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // While it shows: a window that opens is covered as well.
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // The window a transfer belongs to: the open preset manager (or, for the
  // factory reset, the advanced settings) when owned by a dialog, else the view.
  QWidget* Owner() const;
  // The windows a transfer disables: every one that could act on the device
  // meanwhile (the view, the open preset manager and advanced settings, and
  // whatever else is open), so nothing a read is about to replace is changed
  // or sent while it runs.
  std::vector<QWidget*> CoveredWindows() const;
  // Whether it covers `window`: a window open and usable now, neither
  // itself, nor the main window (which keeps its own minimise and close),
  // nor a menu, a tip or a window that stays usable.
  bool Covers(const QWidget& window) const;
  void Cover(QWidget& window);
  // A menu open while it shows closes unchosen, unless a window that
  // stays usable opened it.
  void CloseOpenMenus();
  void OnWindowShown(QWidget& window);
  // The open windows whose text it must not hide: all but itself, the main
  // window and `owner`, the window it stands over.
  std::vector<QRect> OpenBoxes(const QWidget* owner) const;
  QRect FrameOf(const QWidget& window) const;
  void KeepTemplateSize();
  void PlaceOverOwner();
  void TickBusy();
  void TickFactoryResetDone();

  QWidget* m_pView;
  // Every window disabled since the dialog was last ended: a transfer that
  // starts while another's dialog is up may cover another window.
  std::vector<QPointer<QWidget>> m_disabled;
  CGradientProgressCtrl* m_pBar = nullptr;
  std::unique_ptr<CGradientProgressSink> m_pBarSink;
  CFontStatic* m_pText = nullptr;
  QSize m_templateSize;
  bool m_bBlink = false;
  bool m_bOwnedByDialog = false;
  bool m_bFactoryReset = false;
  int m_nCounter = 0;
};

// The open transfer dialog, the preset manager and the advanced settings
// (null when not open): the dialog disables whichever a transfer belongs to.
extern CDisplayDlg* g_pDisplayDlg;
extern QWidget* g_pProgramDlg;
extern QWidget* g_pAdvDlg;
