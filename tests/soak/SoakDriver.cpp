// Built only where the window layer is.
#if __has_include(<QApplication>)
#include "SoakDriver.h"

#include "SoakArea.h"
#include "SoakChecks.h"
#include "SoakLinkArea.h"
#include "SoakMenus.h"
#include "SoakSession.h"
#include "SoakWatchdog.h"
#include "SoakWidgets.h"

#include "link/LinkGlobals.h"
#include "link/LinkView.h"
#include "model/DataDefine.h"
#include "model/ShellGlobals.h"
#include "shell/QRB517View.h"
#include "support/ConnectRig.h"
#include "support/DevsimHarness.h"
#include "support/QtDialogEnding.h"
#include "support/QtTestApp.h"

#include <QMenu>

#include <gtest/gtest.h>

namespace {

// A bound only for a hang: a start-up read under a busy machine takes seconds.
constexpr int kLinkBoundMs = 60000;

}  // namespace

CSoakDriver::CSoakDriver(CSoakSession& session, std::vector<CSoakArea*> areas, CSoakChecks& checks, CSoakLinkArea& link,
                         CSoakMenus& menus, CSoakWatchdog& watchdog)
    : m_session(session),
      m_areas(std::move(areas)),
      m_checks(checks),
      m_link(link),
      m_menus(menus),
      m_watchdog(watchdog) {
  m_session.calmLink = [this] { CalmLink(); };
  m_session.restoreLink = [this] { return RestoreLink(); };
}

bool CSoakDriver::Stopped(const SoakLimits& limits) const {
  return (!limits.keepGoing && !m_session.Problems().empty()) || ::testing::Test::HasFatalFailure();
}

bool CSoakDriver::Run(const SoakLimits& limits) {
  CSoakRandom pacing(m_session.Seed() ^ 0x9E71ULL);
  long untilQuiet = pacing.Between(limits.periodSteps / 2, limits.periodSteps * 3 / 2);
  while ((limits.steps == 0 || m_step < limits.steps) && std::chrono::steady_clock::now() < limits.deadline) {
    Step();
    m_watchdog.StepDone(m_session.Journal().LastSteps(40));
    if (Stopped(limits)) return false;
    if (--untilQuiet <= 0) {
      const bool clean = QuietPeriod();
      SaveShot(limits.shots);
      if (!clean && Stopped(limits)) return false;
      untilQuiet = pacing.Between(limits.periodSteps / 2, limits.periodSteps * 3 / 2);
    }
  }
  return QuietPeriod() && m_session.Problems().empty();
}

void CSoakDriver::Step() {
  ++m_step;
  m_session.SetRandom(CSoakRandom::ForStep(m_session.Seed(), static_cast<std::uint64_t>(m_step)));
  std::vector<int> weights;
  for (CSoakArea* area : m_areas) weights.push_back(area->Weight());
  CSoakRandom& random = m_session.Random();
  const int chosen = random.Weighted(weights);
  if (chosen < 0) return;
  CSoakArea& area = *m_areas[static_cast<std::size_t>(chosen)];
  m_session.Journal().BeginStep(m_step, area.Name());
  m_session.Journal().Count(std::string("actions: ") + area.Name());
  area.Act();
  // A person's pause between two actions, now and then long enough for the link to catch up.
  PumpEvents(random.Chance(20) ? random.Between(5, 120) : 0);
  NoteLinkChange();
  if (m_session.Journal().Echoes()) NoteFrames();
}

// What the device received since the last note, polls left out (for a run
// that prints every step).
void CSoakDriver::NoteFrames() {
  const std::vector<DevsimFrame> frames = m_session.Sim().Requests();
  if (frames.size() < m_framesNoted) m_framesNoted = 0;  // the recorder was cleared
  std::string text;
  for (std::size_t i = m_framesNoted; i < frames.size(); ++i) {
    if (DevsimMatch::IdlePoll().Matches(frames[i])) continue;
    text += " " + ConnectDescribe(frames[i]);
    const std::vector<BYTE> data = frames[i].DataBytes();
    if (frames[i].Command() == kDevsimWrite && data.size() <= 8) text += "=" + DevsimHex(data);
  }
  m_framesNoted = frames.size();
  if (!text.empty()) m_session.Journal().Note("<frames" + text + ">");
}

// The journal says when the link came up or went down, by whatever cause.
void CSoakDriver::NoteLinkChange() {
  const std::string now = "connected " + std::to_string(m_session.View().IsConnected()) + " over " +
                          std::to_string(g_nLinkMode.load()) + (m_session.online() ? ", online" : "");
  if (now == m_linkShown) return;
  m_linkShown = now;
  m_session.Journal().Note("{" + now + "}");
}

void CSoakDriver::CalmLink() {
  CDevsimHarness& sim = m_session.Sim();
  sim.Device().ClearFaults();
  sim.Tcp().SetRefuseConnections(false);
  if (sim.Hid() && !sim.Hid()->Plugged()) sim.PlugHid();
  m_session.faultsPending = false;
}

// The connect button until the link is up: a disconnect under way or a link
// still closing is waited out, then each connect offers USB or the network.
bool CSoakDriver::RestoreLink() {
  CalmLink();
  CQRB517View& view = m_session.View();
  for (int attempt = 0; attempt < 6; ++attempt) {
    // Closed, the link gives the windows back once the window thread has
    // heard its phase: the connect button is in reach then.
    PumpUntil([&] { return m_session.online() || (!view.IsConnected() && !view.IsClosePending() && view.isEnabled()); },
              kLinkBoundMs);
    if (m_session.online()) return true;
    if (view.IsConnected()) continue;
    const CSoakMenus::CScopedPolicy usbOrNetwork(m_menus, [&](QMenu& menu) {
      const std::vector<int> offered = CSoakMenus::EnabledCommands(menu);
      return offered.empty() ? 0 : m_session.Random().Pick(offered);
    });
    m_link.ClickConnect();
    PumpUntil([&] { return m_session.online() || !view.IsConnected(); }, kLinkBoundMs);
    NoteLinkChange();
    if (m_session.online()) return true;
  }
  return m_session.online();
}

// Two idle polls asked for after now (so everything stamped before has
// gone out), or the link down; true for the first.
bool CSoakDriver::WaitQuietOrDown() {
  CDevsimHarness& sim = m_session.Sim();
  const std::size_t from = sim.Requests().size();
  const auto polls = [&] {
    const std::vector<DevsimFrame> frames = sim.Requests();
    int seen = 0;
    for (std::size_t i = from; i < frames.size(); ++i) seen += DevsimMatch::IdlePoll().Matches(frames[i]) ? 1 : 0;
    return seen;
  };
  PumpUntil([&] { return polls() >= 2 || !m_session.online(); }, kLinkBoundMs);
  return m_session.online() && polls() >= 2;
}

bool CSoakDriver::QuietPeriod() {
  ++m_periods;
  m_session.Journal().BeginStep(m_step, "quiet period " + std::to_string(m_periods));
  CalmLink();
  // A list left open closes, a field being typed into is left by moving on,
  // and the pages catch up with the graphs' drags.
  CSoakWidgets::FinishPendingInput(m_session);
  // A fault made before the calm may still take the link down once: the
  // link is brought up again then. Twice more would be a link that cannot stay up.
  bool quiet = false;
  for (int round = 0; round < 3 && !quiet; ++round) {
    if (!RestoreLink()) {
      m_session.Problem("the link did not come back up: " + LinkState());
      return false;
    }
    quiet = WaitQuietOrDown();
    NoteLinkChange();
  }
  if (!quiet) {
    m_session.Problem("the link did not stay up until it was quiet: " + LinkState());
    return false;
  }
  if (m_session.Journal().Echoes()) NoteFrames();
  m_checks.FramesWereWellFormed();
  m_checks.DeviceHoldsTheModel();
  m_checks.StoredNamesAreTheDevices();
  m_checks.RolesAreUnique();
  for (CSoakArea* area : m_areas) area->CheckQuiet();
  m_checks.NothingLeftOpen();
  m_session.Sim().Recorder().Clear();
  m_framesNoted = 0;
  m_checks.MemoryStaysFlat();
  m_session.Journal().Note("checked");
  m_watchdog.StepDone(m_session.Journal().LastSteps(40));
  return m_session.Problems().empty();
}

std::string CSoakDriver::LinkState() {
  CQRB517View& view = m_session.View();
  CDevsimHarness& sim = m_session.Sim();
  const std::vector<DevsimFrame> frames = sim.Requests();
  std::string last;
  for (std::size_t i = frames.size() > 6 ? frames.size() - 6 : 0; i < frames.size(); ++i)
    last += " " + ConnectDescribe(frames[i]);
  return "connected " + std::to_string(view.IsConnected()) + ", link mode " + std::to_string(g_nLinkMode.load()) +
         ", online edit " + std::to_string(g_bOnlineEdit.load()) + ", busy " + std::to_string(g_bBusy.load()) +
         ", I/O thread " + (view.Exchange().IsIoThreadAlive() ? "alive" : "gone") + ", close pending " +
         (view.IsClosePending() ? "yes" : "no") + ", USB device " + (sim.Hid() && sim.Hid()->Plugged() ? "in" : "out") +
         ", TCP connection " + (sim.Tcp().HasConnection() ? "open" : "none") + ", window " +
         (view.window()->isEnabled() ? "enabled" : "disabled") + ", view " +
         (view.isEnabled() ? "enabled" : "disabled") + ", " + std::to_string(frames.size()) +
         " requests, the last:" + last;
}

void CSoakDriver::SaveShot(const std::string& folder) const {
  if (folder.empty()) return;
  ::SaveShot(*m_session.View().window(), folder.c_str(),
             "soak-" + std::to_string(m_session.Seed()) + "-period-" + std::to_string(m_periods) + ".png");
}

std::string CSoakDriver::Summary() const {
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - m_started).count();
  const CSoakJournal& journal = m_session.Journal();
  std::string text = "soak: seed " + std::to_string(m_session.Seed()) + ", " + std::to_string(m_step) + " steps, " +
                     std::to_string(journal.CountedWithPrefix("actions: ")) + " actions, " +
                     std::to_string(journal.CountedWithPrefix("faults: ")) + " faults, " + std::to_string(m_periods) +
                     " quiet periods checked, " + std::to_string(m_checks.NamesCompared()) +
                     " stored names compared, " + std::to_string(seconds) + " s, " +
                     std::to_string(m_session.Problems().size()) + " problems\n";
  text += journal.Counters();
  text += "  heap at each period (MB): " + m_checks.MemoryReport() + "\n";
  return text;
}

std::string CSoakDriver::FailureReport() const {
  std::string text = "soak failed with seed " + std::to_string(m_session.Seed()) + " at step " +
                     std::to_string(m_step) +
                     "; run it again with\n  test_soak --seed=" + std::to_string(m_session.Seed()) +
                     " --steps=" + std::to_string(m_step) + "\nproblems:\n";
  for (const std::string& problem : m_session.Problems()) text += "  " + problem + "\n";
  text += "the last steps:\n" + m_session.Journal().LastSteps(40);
  return text;
}

#endif
