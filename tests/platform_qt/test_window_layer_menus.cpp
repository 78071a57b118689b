// Popup menus of the window layer: loaded from the resource script, items
// enabled, checked, renamed and removed by id or position, tracked through a
// presenter the test answers, the choice arriving as WM_COMMAND afterwards.
#include "support/QtAnsweringPresenters.h"
#include "support/QtContrast.h"
#include "support/QtTestApp.h"
#include "support/RecordingWindow.h"

#include "platform/Messages.h"
#include "platform/qt/ImageGenerator.h"
#include "platform/qt/MenuBuilder.h"
#include "platform/qt/PopupMenuPresenter.h"
#include "platform/qt/ResourceScript.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <memory>

namespace KTV_SUITE_ID {

namespace {

// The id under which the fixture merges its test menu; Load builds every test's menu from this
// template.
constexpr int kMenu = 9750;

class WindowLayerMenus : public QtFixture {
protected:
  void SetUp() override {
    // The static flag lets the merge into CResourceScript::Instance() run only on the first SetUp
    // of the process, and later fixtures reuse what the shared script already holds.
    static bool loaded = false;
    if (!loaded) {
      std::string error;
      // The template has one top item, Roles, with five entries in this order: 4100, 4101, a
      // separator (id 0, empty text), the sub-menu Rear holding 4113, and 4102. The tests address
      // them by positions 0 to 4.
      ASSERT_TRUE(CResourceScript::Instance().MergeJson(R"({"menus": [{"id": 9750, "items": [
        {"text": "Roles", "textZh": "角色", "items": [
          {"id": 4100, "text": "NULL", "textZh": "空"},
          {"id": 4101, "text": "Tweeter", "textZh": "高频"},
          {"id": 0, "text": ""},
          {"text": "Rear", "textZh": "后置", "items": [{"id": 4113, "text": "Tweeter", "textZh": "高频"}]},
          {"id": 4102, "text": "Woofer", "textZh": "低频"}]}]}]})",
                                                        &error, "menus_test.json"))
          << error;
      // The flag is set only after the ASSERT, because a failed ASSERT returns from SetUp before
      // reaching it, so a failed merge is tried again by the next test.
      loaded = true;
    }
  }
  // Each call builds a fresh menu owned through unique_ptr, so items enabled, checked or deleted
  // in one test or loop case never reach the next. With chinese set, the items show their textZh
  // texts, such as 空 for 4100.
  std::unique_ptr<QMenu> Load(bool chinese = false) {
    return std::unique_ptr<QMenu>(CreateMenuFromTemplate(kMenu, chinese));
  }
};

TEST_F(WindowLayerMenus, TheChoiceReachesTheOwnerAsACommandAfterTheMenuCloses) {
  auto menu = Load();
  QMenu* roles = GetSubMenu(*menu, 0);
  ASSERT_NE(roles, nullptr);
  CRecordingWindow owner;
  CAnsweringMenuPresenter presenter(4101);
  // The presenter answers 4101 in place of a user. Without TPM_RETURNCMD, TrackPopupMenu returns 1
  // for a choice and leaves the command to be posted.
  EXPECT_EQ(TrackPopupMenu(*roles, QPoint(40, 50), &owner, TPM_LEFTALIGN | TPM_RIGHTBUTTON), 1);
  EXPECT_TRUE(owner.Commands().empty()) << "the command is posted, not run inside the tracking";
  // Pumping delivers the posted WM_COMMAND, which the owner records as the pair (id 4101, lParam
  // 0).
  PumpEvents();
  EXPECT_EQ(owner.Commands(), (std::vector<std::pair<int, UINT>>{{4101, 0}}));
  ASSERT_EQ(presenter.shown.size(), 1u);
  EXPECT_EQ(presenter.shown[0].screenPos, QPoint(40, 50));
  EXPECT_EQ(presenter.shown[0].flags, TPM_LEFTALIGN | TPM_RIGHTBUTTON);
  // The presenter sees a separator as "-" and a sub-menu by its own text, in the menu's order.
  EXPECT_EQ(presenter.shown[0].texts, (std::vector<std::string>{"NULL", "Tweeter", "-", "Rear", "Woofer"}));
}

TEST_F(WindowLayerMenus, OnlyEnabledItemsCanBeChosen) {
  const struct {
    const char* name;
    int answer;
    UINT flags;  // for item 4101
    int chosen;  // with TPM_RETURNCMD
  } cases[] = {
      {"enabled", 4101, MF_ENABLED, 4101},
      {"greyed", 4101, MF_GRAYED, 0},
      {"disabled without grey", 4101, MF_DISABLED, 0},
      {"in a sub-menu", 4113, MF_ENABLED, 4113},
      {"unknown id", 9999, MF_ENABLED, 0},
      {"closed without a choice", 0, MF_ENABLED, 0},
  };
  // The menu is reloaded for each case, so the flags set on 4101 in one case start fresh in the
  // next.
  for (const auto& c : cases) {
    auto menu = Load();
    EnableMenuItem(*menu, 4101, MF_BYCOMMAND | c.flags);
    CRecordingWindow owner;
    CAnsweringMenuPresenter presenter(c.answer);
    // Only an enabled, existing id comes back. A greyed or disabled 4101, an unknown 9999, and an
    // answer of 0 all give 0, while 4113 is found inside the Rear sub-menu.
    EXPECT_EQ(TrackPopupMenu(*menu, QPoint(), &owner, TPM_RETURNCMD), c.chosen) << c.name;
    EXPECT_EQ(TrackPopupMenu(*menu, QPoint(), &owner), c.chosen) << c.name << " (returned, as the default)";
    PumpEvents();
    EXPECT_TRUE(owner.Commands().empty()) << c.name << ": a returned choice sends nothing";
    // TPM_LEFTALIGN alone does not ask for the id, so a choice returns 1 and posts exactly one
    // command, and no choice returns 0 and posts nothing.
    EXPECT_EQ(TrackPopupMenu(*menu, QPoint(), &owner, TPM_LEFTALIGN), c.chosen ? 1 : 0) << c.name;
    PumpEvents();
    EXPECT_EQ(owner.Commands().size(), c.chosen ? 1u : 0u) << c.name;
  }
}

TEST_F(WindowLayerMenus, ItemsChangeByIdOrPosition) {
  auto menu = Load(true);
  QMenu& roles = *GetSubMenu(*menu, 0);
  EXPECT_EQ(GetMenuItemCount(roles), 5);
  EXPECT_EQ(GetMenuItemID(roles, 1), 4101);
  EXPECT_EQ(GetMenuItemID(roles, 2), 0) << "a separator";
  // GetMenuItemID gives 0 for a separator, and -1 both for a sub-menu and for a position past the
  // last item, as with 9 here.
  EXPECT_EQ(GetMenuItemID(roles, 3), -1) << "a sub-menu";
  EXPECT_EQ(GetMenuItemID(roles, 9), -1);
  EXPECT_EQ(roles.actions()[0]->text().toStdString(), "空");

  // CheckMenuItem and EnableMenuItem return the state the item had before the call, so each later
  // call reads back the change made by an earlier one.
  EXPECT_EQ(CheckMenuItem(roles, 4101, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
  EXPECT_EQ(EnableMenuItem(roles, 4, MF_BYPOSITION | MF_GRAYED), MF_ENABLED);
  // A search by command descends from the top menu through Roles into Rear to reach 4113.
  EXPECT_EQ(EnableMenuItem(*menu, 4113, MF_BYCOMMAND | MF_DISABLED), MF_ENABLED) << "found in a sub-sub-menu";
  EXPECT_EQ(GetMenuState(roles, 4101, MF_BYCOMMAND), MF_CHECKED);
  EXPECT_EQ(GetMenuState(roles, 4, MF_BYPOSITION), MF_GRAYED);
  EXPECT_EQ(GetMenuState(roles, 4113, MF_BYCOMMAND), MF_DISABLED);
  EXPECT_EQ(EnableMenuItem(roles, 4, MF_BYPOSITION | MF_ENABLED), MF_GRAYED);
  EXPECT_EQ(CheckMenuItem(roles, 4101, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);

  EXPECT_TRUE(SetMenuItemText(roles, 0, MF_BYPOSITION, "None"));
  EXPECT_EQ(roles.actions()[0]->text().toStdString(), "None");
  // An item that is not found gives kMenuItemMissing from the state calls and false from
  // SetMenuItemText.
  EXPECT_EQ(EnableMenuItem(roles, 7777, MF_BYCOMMAND), kMenuItemMissing);
  EXPECT_EQ(GetMenuState(roles, 12, MF_BYPOSITION), kMenuItemMissing);
  EXPECT_FALSE(SetMenuItemText(roles, 7777, MF_BYCOMMAND, "x"));

  // Counting the items: there are 5 to start; deleting Rear at position 3 leaves 4 and takes 4113
  // with it; deleting 4100 from the top menu leaves 3 (Tweeter, the separator, Woofer). A second
  // delete of 4100 then fails.
  EXPECT_TRUE(DeleteMenu(roles, 3, MF_BYPOSITION)) << "a sub-menu goes with its items";
  EXPECT_EQ(GetMenuState(*menu, 4113, MF_BYCOMMAND), kMenuItemMissing);
  EXPECT_TRUE(DeleteMenu(*menu, 4100, MF_BYCOMMAND)) << "by command id, inside a sub-menu";
  EXPECT_EQ(GetMenuItemCount(roles), 3);
  EXPECT_FALSE(DeleteMenu(roles, 4100, MF_BYCOMMAND));
}

TEST_F(WindowLayerMenus, TheQtPresenterShowsTheMenuAlignedAndReturnsTheChosenItem) {
  auto menu = Load();
  QMenu* roles = GetSubMenu(*menu, 0);
  CRecordingWindow owner;
  QRect shownAt;
  // A zero-delay timer fires only once the event loop runs inside TrackPopupMenu, so by then the
  // popup is open and active.
  QTimer::singleShot(0, [&] {
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    shownAt = popup->geometry();
    // Down twice from nothing selected: the first item, then the second.
    SendKey(popup, Qt::Key_Down);
    SendKey(popup, Qt::Key_Down);
    SendKey(popup, Qt::Key_Return);
  });
  // QRect::right() is left + width - 1, so with TPM_RIGHTALIGN the popup's right edge plus one
  // equals the requested x of 300.
  EXPECT_EQ(TrackPopupMenu(*roles, QPoint(300, 200), &owner, TPM_RIGHTALIGN | TPM_RETURNCMD), 4101);
  EXPECT_EQ(shownAt.right() + 1, 300) << "right-aligned to the point";
  EXPECT_EQ(shownAt.top(), 200);
}

// Paints the menu it is asked to show, with its first item under the
// pointer, and each of its sub-menus; chooses nothing.
class CPaintingMenuPresenter : public CPopupMenuPresenter {
public:
  // The presenter registers itself for every tracked menu while it exists and unregisters in its
  // destructor, so its scope bounds the test's use of it.
  CPaintingMenuPresenter() { SetPopupMenuPresenter(this); }
  ~CPaintingMenuPresenter() override { SetPopupMenuPresenter(nullptr); }
  // The presenter paints the menu and returns 0, so the tracking always ends with nothing chosen.
  int Track(const PopupMenuRequest& request) override {
    Paint(*request.menu, true);
    return 0;
  }
  struct Painted {
    QImage image;
    std::vector<std::pair<std::string, QRect>> items;  // text and place of each item
  };
  std::vector<Painted> painted;

private:
  // Polishing and adjustSize give the menu its style and final size before the grab. The recursion
  // appends each sub-menu after its parent, so Roles yields two shots: Roles, then Rear.
  void Paint(QMenu& menu, bool pointAtFirst) {
    menu.ensurePolished();
    menu.adjustSize();
    if (pointAtFirst && !menu.actions().empty()) menu.setActiveAction(menu.actions().front());
    Painted shot{menu.grab().toImage(), {}};
    for (QAction* action : menu.actions())
      if (!action->isSeparator()) shot.items.emplace_back(action->text().toStdString(), menu.actionGeometry(action));
    painted.push_back(shot);
    for (QAction* action : menu.actions())
      if (action->menu()) Paint(*action->menu(), false);
  }
};

// A popup menu and its sub-menus show on the program's dark panel, never the
// platform's light default, and every item's text, the one under the
// pointer and a greyed one included, reads at least 4.5:1 against its ground.
TEST_F(WindowLayerMenus, MenusShowInTheProgramsLookInBothLanguages) {
  for (bool chinese : {false, true}) {
    SCOPED_TRACE(chinese ? "Chinese" : "English");
    auto menu = Load(chinese);
    QMenu* roles = GetSubMenu(*menu, 0);
    ASSERT_NE(roles, nullptr);
    // Greying 4102 and checking 4100 put a greyed item and a checked item into the painted shot.
    EnableMenuItem(*roles, 4102, MF_BYCOMMAND | MF_GRAYED);
    CheckMenuItem(*roles, 4100, MF_BYCOMMAND | MF_CHECKED);
    CPaintingMenuPresenter presenter;
    TrackPopupMenu(*roles, QPoint(40, 50));
    ASSERT_EQ(presenter.painted.size(), 2u) << "the menu and its sub-menu";
    for (const auto& shot : presenter.painted) {
      EXPECT_EQ(QtGroundColour(shot.image, shot.image.rect()).rgb(), CImageGenerator::Panel().rgb());
      for (const auto& [text, place] : shot.items) {
        EXPECT_GE(QtTextContrast(shot.image, place), 4.5) << text;
      }
    }
    // The first item is the active one in the first shot, so its ground must differ from the panel
    // colour.
    EXPECT_NE(QtGroundColour(presenter.painted[0].image, presenter.painted[0].items[0].second).rgb(),
              CImageGenerator::Panel().rgb())
        << "the item under the pointer stands out";
    if (const char* folder = std::getenv("KTV_SAVE_DIALOG_PNG")) {
      presenter.painted[0].image.save(QString(folder) + (chinese ? "/popup_menu_zh.png" : "/popup_menu_en.png"));
    }
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
