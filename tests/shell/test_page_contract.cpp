// The pages' contract as the main view keeps it: which page hears which hook,
// when and in what order, through pages that record every call. A page is
// built in the language shown and loaded from the model; the page buttons
// tell only the page shown; a device read, a preset file load and a reset
// reload the pages; the device's input and status reports, a closed link and
// the map lock reach the pages they concern. The suites of the real pages
// check what each page does with them.
#include "model/DataDefine.h"
#include "model/ShellGlobals.h"
#include "platform/Messages.h"
#include "platform/qt/InputMessage.h"
#include "protocol/SystemLayout.h"
#include "shell/QRB517View.h"
#include "support/LinkViewTestAccess.h"
#include "support/PlatformTempDir.h"
#include "support/QtInputExtras.h"
#include "support/ShellOnDevice.h"
#include "support/ShellRecordingPage.h"
#include "support/ShellTestRig.h"

#include <algorithm>
#include <string>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

using Log = CShellRecordingPage::Log;

const char* const kNames[PAGE_COUNT] = {"input", "output", "level"};

// The calls of `log` whose hook starts with `hook`, page names kept.
Log Calls(const Log& log, const std::string& hook) {
  Log out;
  for (const std::string& call : log) {
    const std::string what = call.substr(call.find('.') + 1);
    if (what.rfind(hook, 0) == 0) out.push_back(call);
  }
  return out;
}

// Recording pages in place of all three.
class RecordingPages {
public:
  RecordingPages()
      : m_input(PAGE_INPUT, CShellRecordingPage::Factory(kNames[PAGE_INPUT], &log)),
        m_output(PAGE_OUTPUT, CShellRecordingPage::Factory(kNames[PAGE_OUTPUT], &log)),
        m_level(PAGE_LEVEL, CShellRecordingPage::Factory(kNames[PAGE_LEVEL], &log)) {}
  Log log;

private:
  CScopedPageFactory m_input;
  CScopedPageFactory m_output;
  CScopedPageFactory m_level;
};

// Every page built, then the log emptied.
void BuildAll(CQRB517View& view, Log& log) {
  for (int page = 0; page < PAGE_COUNT; ++page) ASSERT_NE(view.GetViewPage(page), nullptr);
  log.clear();
}

// Tab or Return as the view's key pre-translation sees it, `page` current.
void PressMoveKey(CQRB517View& view, int page, UINT key) {
  const int shown = g_nCurPage;
  g_nCurPage = page;
  MSG msg;
  msg.message = WM_KEYDOWN;
  msg.wParam = key;
  EXPECT_EQ(FALSE, view.PreTranslateMessage(&msg)) << "the key stays the page's";
  g_nCurPage = shown;
}

class PageContract : public QtFixture {
protected:
  void SetUp() override {
    g_nCurPage = PAGE_INPUT;
    ASSERT_TRUE(rig.Start());
  }
  void TearDown() override { g_bChinese = 0; }
  CQRB517View& View() { return rig.View(); }

  RecordingPages pages;
  CShellTestRig rig;
};

TEST_F(PageContract, APageIsBuiltInTheLanguageShownAndLoadedBeforeItIsShown) {
  // The first page is built with the form; the others after its first paint.
  ASSERT_TRUE(PumpUntil([&] {
    return std::all_of(std::begin(kNames), std::end(kNames), [&](const char* name) {
      return std::count(pages.log.begin(), pages.log.end(), std::string(name) + ".SetLanguage") > 0;
    });
  }));
  for (const char* name : kNames) {
    const auto first = std::find(pages.log.begin(), pages.log.end(), std::string(name) + ".SetLanguage");
    ASSERT_NE(first, pages.log.end()) << name;
    ASSERT_NE(first + 1, pages.log.end()) << name;
    EXPECT_EQ(*(first + 1), std::string(name) + ".RefreshFromModel");
  }
  EXPECT_EQ(Calls(pages.log, "OnShownByView"), (Log{"input.OnShownByView"}));
}

TEST_F(PageContract, OnlyThePageTheButtonsShowHearsItAndOnlyOnceTheButtonChangesThePage) {
  BuildAll(View(), pages.log);
  View().Send(WM_COMMAND, IDC_PAGE_OUTPUT, 0);
  View().Send(WM_COMMAND, IDC_PAGE_OUTPUT, 0);
  View().Send(WM_COMMAND, IDC_PAGE_LEVEL, 0);
  View().Send(WM_COMMAND, IDC_PAGE_INPUT, 0);
  EXPECT_EQ(pages.log, (Log{"output.OnShownByView", "level.OnShownByView", "input.OnShownByView"}));
}

TEST_F(PageContract, TheLanguageAndTheViewsReloadsReachThePagesTheyConcern) {
  BuildAll(View(), pages.log);
  struct Case {
    const char* name;
    std::function<void(CQRB517View&)> run;
    Log calls;
  } cases[] = {
      {"language",
       [](CQRB517View& v) { v.SetLanguage(TRUE); },
       {"input.SetLanguage", "output.SetLanguage", "level.SetLanguage"}},
      {"link groups rebuilt",
       [](CQRB517View& v) { v.RebuildLinkGroups(); },
       {"input.RefreshFromModel", "output.RefreshFromModel", "level.RefreshFromModel"}},
      // The view names no page: each page hears what changed and knows
      // whether it shows it.
      {"output EQ reset",
       [](CQRB517View& v) { v.ResetOutputEQ(v.PassDoor(UserSend::ChannelReset)); },
       {"input.OnModelChanged 0", "output.OnModelChanged 0", "level.OnModelChanged 0"}},
      {"music EQ reset",
       [](CQRB517View& v) { v.ResetMusicEQ(v.PassDoor(UserSend::ChannelReset), 2); },
       {"input.OnModelChanged 1", "output.OnModelChanged 1", "level.OnModelChanged 1"}},
      {"no such music input",
       [](CQRB517View& v) { v.ResetMusicEQ(v.PassDoor(UserSend::ChannelReset), MUSIC_CHANNEL_COUNT); },
       {}},
      {"other-curves switch stored",
       [](CQRB517View& v) { v.SaveLineSetting(); },
       {"input.OnModelChanged 2", "output.OnModelChanged 2", "level.OnModelChanged 2"}},
      {"Tab on the level page", [](CQRB517View& v) { PressMoveKey(v, PAGE_LEVEL, VK_TAB); }, {"level.OnMoveKey"}},
      {"Return on the output page",
       [](CQRB517View& v) { PressMoveKey(v, PAGE_OUTPUT, VK_RETURN); },
       {"output.OnMoveKey"}},
      {"links reset",
       [](CQRB517View& v) {
         g_nCurOutCh = 3;
         v.RefreshOutputChannel();
       },
       {"input.ClearLinkedHighlights 3", "output.ClearLinkedHighlights 3", "level.ClearLinkedHighlights 3",
        "input.OnLinksReset", "output.OnLinksReset", "level.OnLinksReset"}},
      {"source changed elsewhere, the input page shown",
       [](CQRB517View& v) { v.RefreshInputSource(); },
       {"input.OnInputSourceChanged"}},
      {"map lock cleared by the device's roles",
       [](CQRB517View& v) {
         g_bMapLock = 1;
         v.OnSystemData();
       },
       {"input.ApplyMapLock", "output.ApplyMapLock", "level.ApplyMapLock"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pages.log.clear();
    c.run(View());
    // Only the hooks of the case: the refreshes a case makes on its way
    // (the language's repaint, say) are not calls of the contract.
    EXPECT_EQ(pages.log, c.calls);
  }
  EXPECT_EQ(g_bMapLock, 0);
  g_nCurOutCh = 0;
}

TEST_F(PageContract, APresetFileLoadReloadsEveryPageAndAnAllPresetsLoadShowsTheSourcesFirst) {
  BuildAll(View(), pages.log);
  CPlatformTempDir folder;
  const std::string preset = folder.Path() + "/one.qjas";
  const std::string all = folder.Path() + "/all.qjaa";
  ASSERT_TRUE(View().SavePresetFileTo(preset, "one"));
  ASSERT_TRUE(View().WriteAllPresetsFileTo(all));
  const auto order = [](const Log& log) {
    Log hooks;
    for (const std::string& call : log) {
      if (call.rfind("output.", 0) == 0) hooks.push_back(call.substr(7));
    }
    return hooks;
  };

  pages.log.clear();
  ASSERT_TRUE(View().LoadPresetFileFrom(preset, "one"));
  EXPECT_EQ(order(pages.log), (Log{"ClearLinkedHighlights 0", "OnLinksReset", "RefreshFromModel", "CheckMapLock"}));
  EXPECT_EQ(Calls(pages.log, "RefreshFromModel").size(), 3u);
  EXPECT_EQ(Calls(pages.log, "CheckMapLock").size(), 3u);

  // The loaded roles unlock a locked map.
  g_bMapLock = 1;
  pages.log.clear();
  ASSERT_TRUE(View().LoadAllPresetsFileFrom(all));
  EXPECT_EQ(order(pages.log), (Log{"RefreshInputSource", "ClearLinkedHighlights 0", "OnLinksReset", "ApplyMapLock",
                                   "RefreshFromModel", "CheckMapLock"}));
  EXPECT_EQ(g_bMapLock, 0);
  EXPECT_EQ(Calls(pages.log, "RefreshInputSource").size(), 3u);
}

// ---- Against the device -------------------------------------------------------------

class PageContractOnDevice : public ShellOnDevice {
protected:
  void UsePages() override {
    for (int page = 0; page < PAGE_COUNT; ++page) {
      SetPageFactory(page, CShellRecordingPage::Factory(kNames[page], &log));
    }
  }
  Log log;
};

TEST_F(PageContractOnDevice, APresetReadFromTheDeviceReloadsEveryPage) {
  BuildAll(View(), log);
  CLinkViewTestAccess::ReadWorkingPreset(View());
  ASSERT_TRUE(PumpUntil([&] { return Calls(log, "RefreshFromModel").size() == PAGE_COUNT; }));
  ASSERT_TRUE(PumpUntil([&] { return Online(); }));
  EXPECT_EQ(Calls(log, "RefreshFromModel"),
            (Log{"input.RefreshFromModel", "output.RefreshFromModel", "level.RefreshFromModel"}));
}

TEST_F(PageContractOnDevice, TheDevicesInputReachesEveryPageInOrderAndItsStatusTheShownPage) {
  BuildAll(View(), log);
  View().ShowPage(PAGE_LEVEL, TRUE);
  ASSERT_TRUE(PumpUntil([&] { return !Calls(log, "OnDeviceStatus").empty(); }));
  EXPECT_EQ(Calls(log, "OnDeviceStatus").front(), "level.OnDeviceStatus") << "the lamps of the page shown";
  EXPECT_TRUE(Calls(log, "OnDeviceInputChannel").empty()) << "the device's input is the current one";
  const int current = g_nCurInCh;
  const int next = (current + 1) % MUSIC_CHANNEL_COUNT;
  sim->Device().SetStatusByte(15, 1);
  sim->Device().SetStatusByte(14, static_cast<BYTE>(next));
  ASSERT_TRUE(PumpUntil([&] { return Calls(log, "OnDeviceInputChannel").size() >= PAGE_COUNT; }));
  // The recording pages do not make the input current, so the device says it again later.
  const Log reports = Calls(log, "OnDeviceInputChannel");
  const std::string report = "OnDeviceInputChannel 1 " + std::to_string(next);
  EXPECT_EQ(Log(reports.begin(), reports.begin() + PAGE_COUNT),
            (Log{"input." + report, "level." + report, "output." + report}));
  EXPECT_EQ(g_nCurInCh, current) << "the pages make it current, not the view";
  for (const std::string& call : Calls(log, "OnDeviceStatus")) EXPECT_EQ(call, "level.OnDeviceStatus");
}

TEST_F(PageContractOnDevice, AClosedLinkClearsWhatTheDeviceReportedOnEveryPage) {
  BuildAll(View(), log);
  View().CloseCurrentLink();
  ASSERT_TRUE(PumpUntil([&] { return Calls(log, "OnLinkClosed").size() == PAGE_COUNT; }));
  EXPECT_EQ(Calls(log, "OnLinkClosed"), (Log{"input.OnLinkClosed", "output.OnLinkClosed", "level.OnLinkClosed"}));
}

// The disconnect button closes the link's phase at once and the transport
// after the device's pause: the pages hear the link close with its phase,
// so no lamp stays lit through the pause.
TEST_F(PageContractOnDevice, ThePagesHearTheLinkCloseAsItsPhaseCloses) {
  BuildAll(View(), log);
  GetLinkTimings().connectButtonPauseMs = 60000;
  View().OnConnect();
  ASSERT_TRUE(View().IsClosePending());
  ASSERT_TRUE(PumpUntil([&] { return Calls(log, "OnLinkClosed").size() == PAGE_COUNT; }));
  EXPECT_TRUE(View().IsClosePending()) << "heard only once the pause was over";
  EXPECT_EQ(Calls(log, "OnLinkClosed"), (Log{"input.OnLinkClosed", "output.OnLinkClosed", "level.OnLinkClosed"}));
}

TEST_F(PageContractOnDevice, TheLevelPageButtonOfAPageShowsTheLevelPageOnceTheNoticeIsHandled) {
  BuildAll(View(), log);
  View().ShowPage(PAGE_OUTPUT, TRUE);
  static_cast<IViewServices&>(View()).ShowLevelPage();
  EXPECT_EQ(g_nCurPage, PAGE_OUTPUT) << "not while the page's own notice runs";
  ASSERT_TRUE(PumpUntil([] { return g_nCurPage == PAGE_LEVEL; }));
  EXPECT_EQ(Calls(log, "OnShownByView").back(), "level.OnShownByView");
}

}  // namespace

}  // namespace KTV_SUITE_ID
