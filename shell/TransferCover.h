// What the user can reach while the link is busy (LinkPhase: from the link
// coming up until the device's data are in, a preset read, a batch of
// presets, the factory reset). It follows the gate's phase: as a busy phase
// begins it takes the input of every window that could act on the device
// (the view, the preset manager, the advanced settings, the System window,
// any question, file dialog or other window open), closes the menus open
// unchosen, and takes it from every window that opens while the phase stays
// busy; once the phase is no longer busy, each window gets its input back.
// Which windows stay usable is one rule (StaysUsable).
//
// It acts on the window thread, on the phase as it is when it acts: the
// changes reach it through its relay (shell/PhaseRelay.h), never on the
// thread or under the lock that made them.
#pragma once

#include "shell/PhaseRelay.h"

#include <QObject>
#include <QPointer>

#include <vector>

class CSendGate;
class QWidget;

// A window with this property set true stays usable under the cover (the
// firmware update, whose own link's read follows the update; the exit
// question), and so do the windows it opens.
constexpr const char* kUsableDuringTransfers = "ktvUsableDuringTransfers";

class CTransferCover : public QObject {
public:
  // While one lives, every window that opens is marked usable: the exit's
  // boxes, so a person can always leave.
  class CUsableWindows {
  public:
    CUsableWindows();
    ~CUsableWindows();
    CUsableWindows(const CUsableWindows&) = delete;
    CUsableWindows& operator=(const CUsableWindows&) = delete;
  };

  // `view` is always covered; its window is the main window. `display` is
  // the transfer display (shown and ended by the view's own hooks, never
  // covered), null when there is none. Gone, it leaves the windows as they
  // are: it goes with the view.
  CTransferCover(QWidget& view, CSendGate& gate, QWidget* display = nullptr);
  ~CTransferCover() override;
  CTransferCover(const CTransferCover&) = delete;
  CTransferCover& operator=(const CTransferCover&) = delete;

  // The one rule: whether `window` keeps its input under the cover. The
  // main window does (its own minimise and close, shell/WindowButtons.h),
  // a window marked usable and what it opens do, and so does a box that
  // only informs (a single OK): nobody could dismiss it otherwise. A menu
  // stays open only when a usable window opened it. Questions, file
  // dialogs and every other window are covered.
  bool StaysUsable(const QWidget& window) const;

protected:
  // A window that opens: marked usable inside a CUsableWindows, and
  // covered while the cover is up.
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // The phase as it is now: busy and not covered yet, or covered and busy
  // no longer.
  void FollowPhase();
  void CoverOpenWindows();
  void Lift();
  // A window open and usable now that the rule does not leave usable.
  bool Covers(const QWidget& window) const;
  void Cover(QWidget& window);
  // A usable window whose input went with its covered owner's gets it back.
  void KeepUsable(QWidget& window);
  void CloseOpenMenus();
  void OnWindowShown(QWidget& window);

  QWidget& m_view;
  const CSendGate& m_gate;
  QPointer<QWidget> m_display;
  bool m_bCovering = false;
  // A change is being followed; another was heard meanwhile.
  bool m_bFollowing = false;
  bool m_bFollowAgain = false;
  // Every window the cover took the input of.
  std::vector<QPointer<QWidget>> m_covered;
  // Last: it may post to the cover only once the cover is whole.
  CPhaseRelay m_relay;
};

// The preset manager and the advanced settings (null when not open): covered
// with the view, and the windows the transfer display stands over.
extern QWidget* g_pProgramDlg;
extern QWidget* g_pAdvDlg;
