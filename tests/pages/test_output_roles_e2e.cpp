// Speaker roles chosen through the strips' role menus of the running
// program, against the simulator: a new role sends the output map and the
// output's default crossover with the master held off, the diagram and the
// speaker groups follow, the current output's cut filters reload, and a
// role the menu shows grey or the output's own sends nothing.
#include "OutputOnDevice.h"

#include "model/SpeakerGroupTable.h"
#include "protocol/CrossoverRecord.h"
#include "shell/MainFrame.h"
#include "shell/QRB517App.h"
#include "platform/qt/MenuBuilder.h"
#include "support/LinkDeviceAgreement.h"
#include "support/QtAnsweringPresenters.h"

#include <QDir>
#include <QMenu>
#include <QPainter>

#include <cstdlib>

namespace KTV_SUITE_ID {

namespace {

namespace ids = OutputDlgIds;

using namespace outputkit;

// Front-left tweeter and woofer on outputs 1 and 2, the front-right ones
// on 3 and 4, outputs 5-8 without a role.
class OutputRolesEndToEnd : public OutputOnDevice {
protected:
  void PrepareDevice(CDevsimState& s) override {
    const int roles[OUT_CHANNEL_COUNT] = {1, 3, 7, 9, 0, 0, 0, 0};
    for (int o = 0; o < OUT_CHANNEL_COUNT; ++o) s.sys[SYS_OUT_ROLES + o] = static_cast<BYTE>(roles[o]);
  }
  // Chooses `role` in output `o`'s role menu as a person does.
  void ChooseRole(int o, int role) {
    CAnsweringMenuPresenter menus(SPK_ROLE_MENU_BASE + role);
    Click(page->Strip(o).RoleButton());
    PumpEvents();
  }
  std::vector<BYTE> DeviceCrossover(int output) const {
    const CDevsimState s = sim->Device().State();
    const BYTE* at = s.current.data() + OutItemOffset(output, ITEM_CROSSOVER);
    return std::vector<BYTE>(at, at + ITEM_SIZE);
  }
  std::vector<BYTE> ModelCrossover(int output) {
    std::vector<BYTE> bytes(ITEM_SIZE);
    Out(output).GetDisplayedCrossover().ToBytes(bytes.data());
    return bytes;
  }
};

struct RoleCase {
  const char* name;
  int output;
  int role;
  std::vector<int> roles;           // of outputs 1-8 afterwards
  std::vector<std::string> frames;  // the device receives exactly these
};

TEST_F(OutputRolesEndToEnd, ARoleFromAStripSendsTheMapAndTheOutputsCrossoverFramedByTheMaster) {
  ASSERT_EQ(ModelRoles(), (std::vector<int>{1, 3, 7, 9, 0, 0, 0, 0}));
  const RoleCase cases[] = {
      {"the single subwoofer on output 5",
       4,
       24,
       {1, 3, 7, 9, 24, 0, 0, 0},
       {"A1 9/5", "A1 9/6", "A1 4/4 i32", "A1 9/5"}},
      {"the front-left midrange on output 6",
       5,
       2,
       {1, 3, 7, 9, 24, 2, 0, 0},
       {"A1 9/5", "A1 9/6", "A1 4/5 i32", "A1 9/5"}},
      {"a role another output holds: grey, nothing", 4, 1, {1, 3, 7, 9, 24, 2, 0, 0}, {}},
      {"a blocked role: grey, nothing", 4, 6, {1, 3, 7, 9, 24, 2, 0, 0}, {}},
      {"the output's own role: nothing", 4, 24, {1, 3, 7, 9, 24, 2, 0, 0}, {}},
      {"the current output loses its role",
       0,
       0,
       {0, 3, 7, 9, 24, 2, 0, 0},
       {"A1 9/5", "A1 9/6", "A1 4/0 i32", "A1 9/5"}},
      {"and takes the front-left tweeter again",
       0,
       1,
       {1, 3, 7, 9, 24, 2, 0, 0},
       {"A1 9/5", "A1 9/6", "A1 4/0 i32", "A1 9/5"}},
  };
  for (const RoleCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WaitUntilQuiet());
    const size_t mark = sim->Requests().size();
    ChooseRole(c.output, c.role);
    ASSERT_TRUE(PumpUntil([&] { return ModelRoles() == c.roles; }));
    ASSERT_TRUE(WaitUntilQuiet());
    EXPECT_EQ(Transfers(mark), c.frames);
    EXPECT_EQ(DeviceRoles(), c.roles);
    for (int o = 0; o < OUT_CHANNEL_COUNT; ++o) EXPECT_EQ(g_SysData[SYS_OUT_ROLES + o], c.roles[o]) << o;
    EXPECT_EQ(DeviceCrossover(c.output), ModelCrossover(c.output));
    EXPECT_EQ(page->Strip(c.output).RoleButton().GetWindowText(), COutRoute_Dlg::RoleName(c.roles[c.output]));
  }
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

// A new role places its button and field on the diagram; the group it
// joins shows its toggle, every group starts unlinked, and the current
// output's cut filters show the role's default crossover.
TEST_F(OutputRolesEndToEnd, ARoleMovesTheDiagramRebuildsTheGroupsAndReloadsTheCurrentCutFilters) {
  CVehicleDiagram& d = page->Diagram();
  // Link the front left first: the role change unlinks it.
  Click(d.Toggle(6802));
  ASSERT_EQ(CVehicleDiagram::GroupState(CVehicleDiagram::FRONT_LEFT), 1);
  ASSERT_TRUE(d.IsFieldLocked(d.SlotOf(0).field));
  ChooseRole(4, 2);  // the front-left midrange joins tweeter and woofer: kind 4
  ASSERT_TRUE(PumpUntil([] { return SpkRoleOf(4) == 2; }));
  EXPECT_TRUE(d.PositionButton(2)->isVisibleTo(page));
  EXPECT_EQ(d.PositionButton(2)->GetTag(), 4);
  EXPECT_EQ(d.SlotOf(4).field, 1);
  EXPECT_TRUE(d.DelayField(1).isVisibleTo(page));
  EXPECT_EQ(CVehicleDiagram::GroupState(CVehicleDiagram::FRONT_LEFT), 0);
  EXPECT_TRUE(d.Toggle(6800).isVisibleTo(page));
  EXPECT_FALSE(d.Toggle(6802).isVisibleTo(page));
  EXPECT_FALSE(d.Toggle(6800).GetCheck());
  EXPECT_FALSE(d.IsFieldLocked(d.SlotOf(0).field));
  // Output 1 (current) becomes a woofer on the rear left: its high-pass controls
  // show what the model gave the role.
  ChooseRole(0, 0);
  ChooseRole(0, 14);
  ASSERT_TRUE(PumpUntil([] { return SpkRoleOf(0) == 14; }));
  EXPECT_EQ(pagekit::Control<CNumSpin>(*page, ids::IDC_HP_SPIN).GetPos(), Out(0).GetHighPass()->GetFreq());
  EXPECT_EQ(pagekit::Control<CNumSpin>(*page, ids::IDC_LP_SPIN).GetPos(), Out(0).GetLowPass()->GetFreq());
  EXPECT_FALSE(d.PositionButton(1)->isVisibleTo(page));
  EXPECT_TRUE(d.PositionButton(14)->GetCheck());  // the current output's role
  // A non-current output's new role leaves the current output's fields alone.
  pagekit::Control<CNumEdit>(*page, ids::IDC_HP_FREQ).SetValue(1234);
  ChooseRole(5, 24);
  ASSERT_TRUE(PumpUntil([] { return SpkRoleOf(5) == 24; }));
  EXPECT_EQ(pagekit::Control<CNumEdit>(*page, ids::IDC_HP_FREQ).GetWindowText(), "1234Hz");
}

// A machine preset being read (its manager closed meanwhile by its close
// box): the page takes no role until the preset is in, since the role's
// crossover would go out packed from the output the read then replaces.
// After the read the program and the device agree.
TEST_F(OutputRolesEndToEnd, NoRoleIsTakenWhileAMachinePresetIsRead) {
  DevsimFaultRule hold;
  hold.match = DevsimMatch::BlockRead(FRAME_TYPE_MUSIC, 0, 2);
  hold.fault = DevsimFault::Hold;
  sim->Device().AddFault(hold);
  View().Transfers().LoadMachinePreset(2);
  ASSERT_TRUE(PumpUntil([&] { return sim->WaitForHeldReply(1, 0); }));
  ChooseRole(4, 24);
  EXPECT_EQ(SpkRoleOf(4), 0) << "the page took a role during the read";
  sim->ReleaseHeldReplies();
  ASSERT_TRUE(WaitOnline());
  ASSERT_TRUE(WaitUntilQuiet());
  EXPECT_EQ(ModelDeviceDifferences(*View().GetKTVData(), sim->Device().State()), std::vector<std::string>{});
}

}  // namespace

namespace {

using namespace outputkit;

// The whole page as a person sees it, in both languages: roles placed on
// the diagram, outputs 1-2 linked left to right onto 3-4 (the map locks),
// the front-left group's delays linked, and a strip's role menu open;
// KTV_SAVE_PAGE_PNG names the folder.
class OutputRolesShots : public OutputOnDevice {
protected:
  void PrepareDevice(CDevsimState& s) override {
    const int roles[OUT_CHANNEL_COUNT] = {1, 3, 7, 9, 22, 23, 0, 0};
    for (int o = 0; o < OUT_CHANNEL_COUNT; ++o) s.sys[SYS_OUT_ROLES + o] = static_cast<BYTE>(roles[o]);
    const int delays[] = {24, 96, 30, 110, 200, 210};
    for (int o = 0; o < 6; ++o) PutDelay(s, o, delays[o]);
    BYTE* basic = s.current.data() + OutItemOffset(4, ITEM_BASIC);
    basic[2] = 450 & 0xFF;
    basic[3] = 450 >> 8;
  }
  void Save(const QImage& shot, const char* folder, const std::string& name) {
    EXPECT_TRUE(shot.save(QDir(folder).filePath(QString::fromStdString(name))));
  }
};

TEST_F(OutputRolesShots, ScreenshotsOfRolesLinksTheLockedMapAndTheRoleMenuWhenAsked) {
  const char* folder = std::getenv("KTV_SAVE_PAGE_PNG");
  if (!folder) GTEST_SKIP() << "set KTV_SAVE_PAGE_PNG to a folder to save the screenshots";
  QDir().mkpath(folder);
  QWidget* window = rig->App().GetMainFrame();
  for (int chinese : {0, 1}) {
    const std::string lang = chinese ? "zh" : "en";
    View().SetLanguage(chinese ? TRUE : FALSE);
    PumpEvents();
    // The role menu of output 5's strip, drawn where it opens.
    QImage menuShot;
    QPoint menuAt;
    {
      CAnsweringMenuPresenter menus(0);
      // The menu with its subwoofer roles opened beside it.
      menus.onShow = [&](QMenu& menu) {
        menu.adjustSize();
        const QImage top = menu.grab().toImage();
        QMenu* subs = GetSubMenu(menu, 4);
        ASSERT_NE(subs, nullptr);
        subs->adjustSize();
        const QImage side = subs->grab().toImage();
        // Near the window's bottom edge the sub-menu opens upwards, its foot at the menu's.
        const int sideY = std::max(0, top.height() - side.height());
        menuShot = QImage(top.width() + side.width(), std::max(top.height(), side.height()),
                          QImage::Format_ARGB32_Premultiplied);
        menuShot.fill(Qt::transparent);
        QPainter painter(&menuShot);
        painter.drawImage(0, 0, top);
        painter.drawImage(top.width(), sideY, side);
      };
      Click(page->Strip(4).RoleButton());
      ASSERT_EQ(menus.shown.size(), 1u);
      menuAt = window->mapFromGlobal(menus.shown[0].screenPos);
    }
    QImage shot = RenderWidget(window);
    {
      QPainter painter(&shot);
      painter.drawImage(menuAt, menuShot);
    }
    Save(shot, folder, "output_roles_menu_" + lang + ".png");
    // Linked left to right, the front-left delays linked, the map locked.
    CAnsweringModalPresenter dialogs([](CDialogWindow& d) { d.EndDialog(IDOK); });
    Click(pagekit::Control<CBitButton>(*page, ids::IDC_LINK_LR));
    Click(page->Diagram().Toggle(6802));
    for (QWidget* w : std::initializer_list<QWidget*>{&pagekit::Control<CBitButton>(*page, ids::IDC_LINK_LR),
                                                      &page->Diagram().Toggle(6802)}) {
      SendLeave(w);
    }
    PumpEvents();
    ASSERT_EQ(g_bMapLock, 1);
    ASSERT_EQ(g_bLinkLR, 1);
    Save(RenderWidget(window), folder, "output_roles_linked_" + lang + ".png");
    // Unlocked again for the next language.
    rig->presenter.Answer(IDYES);
    Click(pagekit::Control<CBitButton>(*page, ids::IDC_MAP_LOCK));
    SendLeave(&pagekit::Control<CBitButton>(*page, ids::IDC_MAP_LOCK));
    Click(page->Diagram().Toggle(6802));
    SendLeave(&page->Diagram().Toggle(6802));
  }
  View().SetLanguage(FALSE);
}

}  // namespace

}  // namespace KTV_SUITE_ID
