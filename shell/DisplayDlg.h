// The transfer-progress dialog (template 104, always at the template's
// size: never maximised nor resized): stands in front of the middle of the
// window a transfer belongs to while it runs (from the link coming up until
// the device's data are in, too), blinks its text, shows the bar the link
// steps, and ends itself on the first 200 ms tick after g_bBusy dropped. It
// stands where it hides no open box, and moves as boxes open and move. The
// Wi-Fi factory-reset variant advances the bar itself and ends on the 13th
// tick after the reset. What the user can reach meanwhile is the cover's
// (shell/TransferCover.h), which follows the link's phase.
#pragma once

#include "platform/qt/DialogWindow.h"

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

class CDisplayDlg : public CDialogWindow {
public:
  static constexpr UINT TIMER_PROGRESS = 8;
  static constexpr int TICK_MS = 200;
  static constexpr int FACTORY_RESET_UPPER = 110;

  // `view` is the window an ordinary transfer belongs to.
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
  // While it shows: a window that opens or moves may stand where it does.
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // The window a transfer belongs to: the open preset manager (or, for the
  // factory reset, the advanced settings) when owned by a dialog, else the view.
  QWidget* Owner() const;
  // The open windows whose text it must not hide: all but itself, the main
  // window and `owner`, the window it stands over.
  std::vector<QRect> OpenBoxes(const QWidget* owner) const;
  QRect FrameOf(const QWidget& window) const;
  void KeepTemplateSize();
  void PlaceOverOwner();
  void TickBusy();
  void TickFactoryResetDone();

  QWidget* m_pView;
  CGradientProgressCtrl* m_pBar = nullptr;
  std::unique_ptr<CGradientProgressSink> m_pBarSink;
  CFontStatic* m_pText = nullptr;
  QSize m_templateSize;
  bool m_bBlink = false;
  bool m_bOwnedByDialog = false;
  bool m_bFactoryReset = false;
  int m_nCounter = 0;
};

// The open transfer dialog (null when there is none).
extern CDisplayDlg* g_pDisplayDlg;
