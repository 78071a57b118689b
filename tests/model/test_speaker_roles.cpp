// Speaker-role rules, pairs, groups, the input-source table and the copy
// source of the output strips.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/DataDefine.h"
#include "support/ChannelsFixtures.h"

namespace KTV_SUITE_ID {

namespace {

using States = std::vector<int>;

// Collects the states of roles first to last, both ends included. RoleStates(0, 24) therefore
// gives 25 values, and entry 0 is the state of role 0, the "none" role.
States RoleStates(int first, int last) {
  States s;
  for (int r = first; r <= last; ++r) s.push_back(g_SpkRoleState[r]);
  return s;
}

// Roles as they arrive from the device: reset, load, apply every take.
void LoadRoles(const std::vector<int>& roles) {
  // `roles` must hold at least eight entries, one per output. Resetting before loading keeps
  // states from an earlier case out of this one. Applying after loading runs the take rules for
  // every loaded role, which is where the blocked and free states come from.
  for (int i = 0; i < 8; ++i) g_SysData[SYS_OUT_ROLES + i] = static_cast<BYTE>(roles[i]);
  SpkRoleResetStates();
  SpkRoleLoadFromSysData();
  SpkRoleApplyAll();
}

// Everything free and no output holding a role.
void AllFree() {
  // Clearing each output's role keeps later SpkRoleAssign calls from releasing a role left over
  // from a previous case. After this, SpkRoleOf is 0 for every output.
  SpkRoleResetStates();
  for (int i = 0; i < 8; ++i) SpkRoleSetOutput(i, 0);
}

// All the role functions work on globals such as g_SysData, g_SpkRoleState and g_SpkGroupTable.
// Resetting them on both sides of each test keeps one test's roles out of the next.
class SpeakerRolesTest : public ::testing::Test {
protected:
  void SetUp() override { ChannelsResetGlobals(); }
  void TearDown() override { ChannelsResetGlobals(); }
};

TEST_F(SpeakerRolesTest, DefaultRolesGiveTheDefaultStates) {
  LoadRoles({6, 12, 15, 18, 22, 23, 0, 0});
  // Read against the named constants used later in this file, 1 is blocked, 2 is taken and 3 is
  // free. Roles 0, 6, 12, 15, 18, 22 and 23 are held and read 2. The centre roles 19 to 21 stay 3.
  // Role 24 reads 1 because 22 and 23 are held.
  EXPECT_EQ(RoleStates(0, 24), (States{2, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 2, 1, 1, 2, 1, 1, 2, 3, 3, 3, 2, 2, 1}));
}

TEST_F(SpeakerRolesTest, FrontTakeRulesFromAllFree) {
  struct Case {
    int role;
    // Left roles 1 to 6 mirror right roles 7 to 12 one to one, as the mirror table in
    // SidesAndMirrors shows (1 with 7, 6 with 12).
    States left, right;  // states of roles 1-6 and 7-12
  } cases[] = {
      {1, {2, 3, 3, 1, 3, 1}, {3, 3, 3, 1, 3, 1}},  {2, {3, 2, 3, 1, 1, 1}, {3, 3, 3, 1, 1, 1}},
      {3, {3, 3, 2, 3, 1, 1}, {3, 3, 3, 3, 1, 1}},  {4, {1, 1, 3, 2, 1, 1}, {1, 1, 3, 3, 1, 1}},
      {5, {3, 1, 1, 1, 2, 1}, {3, 1, 1, 1, 3, 1}},  {6, {1, 1, 1, 1, 1, 2}, {1, 1, 1, 1, 1, 3}},
      {7, {3, 3, 3, 1, 3, 1}, {2, 3, 3, 1, 3, 1}},  {9, {3, 3, 3, 3, 1, 1}, {3, 3, 2, 3, 1, 1}},
      {12, {1, 1, 1, 1, 1, 3}, {1, 1, 1, 1, 1, 2}},
  };
  // Every case starts from all free, so each row shows what one take does alone. Example: taking
  // role 6 sets it to 2, blocks roles 1 to 5 and role 12, and leaves role 7 onward's neighbours 7
  // to 11 free.
  for (const auto& c : cases) {
    AllFree();
    // The second argument is the output that takes the role, here output 0.
    SpkRoleTake(c.role, 0);
    EXPECT_EQ(RoleStates(1, 6), c.left) << "take " << c.role;
    EXPECT_EQ(RoleStates(7, 12), c.right) << "take " << c.role;
    EXPECT_EQ(RoleStates(13, 24), States(12, 3)) << "other groups untouched by " << c.role;
  }
}

TEST_F(SpeakerRolesTest, PairTestsLookAtBothSides) {
  // Left woofer with the right midrange tweeter taken: the left tweeter and
  // midrange stay blocked, because a midrange tweeter exists on a side; the
  // left midrange tweeter may join the woofer.
  AllFree();
  // SpkRoleAssign takes the output first and the role second. Output 0 holds right role 10, and
  // output 1 then takes left role 3.
  SpkRoleAssign(0, 10);
  SpkRoleAssign(1, 3);
  EXPECT_EQ(RoleStates(1, 6), (States{1, 1, 2, 3, 1, 1}));
  EXPECT_EQ(RoleStates(7, 12), (States{1, 1, 3, 2, 1, 1}));
}

TEST_F(SpeakerRolesTest, FrontReleaseRules) {
  // Releasing role 6 while role 12 is taken keeps roles 1-5 as they were.
  LoadRoles({6, 12, 15, 18, 22, 23, 0, 0});
  SpkRoleRelease(6, 0);
  EXPECT_EQ(RoleStates(1, 6), (States{1, 1, 1, 1, 1, 3}));

  // With nothing else held, a release brings every front role back.
  AllFree();
  // Taking and releasing the same role from all free must return all twelve front roles to 3, so
  // the release undoes everything its take blocked.
  SpkRoleTake(1, 0);
  SpkRoleRelease(1, 0);
  EXPECT_EQ(RoleStates(1, 12), States(12, 3));

  // Tweeter and woofer held; releasing the woofer frees the midrange woofer
  // only when no midrange tweeter is held.
  AllFree();
  SpkRoleAssign(0, 1);
  SpkRoleAssign(1, 3);
  // Assigning role 0 to output 1 releases role 3. Role 1 stays taken, roles 2 and 3 come back, and
  // role 5 is offered again because role 4 is not held. Roles 4 and 6 stay blocked because the
  // tweeter is held.
  SpkRoleAssign(1, 0);
  EXPECT_EQ(RoleStates(1, 6), (States{2, 3, 3, 1, 3, 1}));
}

TEST_F(SpeakerRolesTest, MidrangeReleaseChecksBothSidesTweetersAndWoofers) {
  // The left tweeter is held; a midrange taken and released on the right
  // must not offer the left midrange tweeter.
  AllFree();
  SpkRoleAssign(0, 1);
  SpkRoleAssign(1, 8);
  // Role 8 on output 1 is taken and then released by assigning role 0. The release must still see
  // the tweeter held on the left, so roles 4 and 10 stay blocked.
  SpkRoleAssign(1, 0);
  EXPECT_EQ(g_SpkRoleState[4], SPK_BLOCKED);
  EXPECT_EQ(g_SpkRoleState[10], SPK_BLOCKED);
  // Same for the woofer and the midrange woofer.
  AllFree();
  SpkRoleAssign(0, 9);
  SpkRoleAssign(1, 2);
  SpkRoleAssign(1, 0);
  // Role 9 held on output 0 while right role 2 comes and goes leaves the midrange woofer roles 5
  // and 11 blocked.
  EXPECT_EQ(g_SpkRoleState[5], SPK_BLOCKED);
  EXPECT_EQ(g_SpkRoleState[11], SPK_BLOCKED);
}

TEST_F(SpeakerRolesTest, HeldRoleIsNeverOfferedAgain) {
  // The path that once gave two outputs the midrange tweeter.
  AllFree();
  SpkRoleAssign(0, 1);
  SpkRoleAssign(1, 8);
  SpkRoleAssign(1, 0);
  // Even if a page forces role 4 onto output 1 now...
  SpkRoleAssign(1, 4);
  // ...releasing the tweeter leaves role 4 taken.
  SpkRoleAssign(0, 0);
  EXPECT_EQ(g_SpkRoleState[4], SPK_TAKEN);
  // This checks the rule that every role held by some output has the taken state, whatever order
  // of assigns led there.
  for (int r = 1; r <= 24; ++r) {
    bool held = false;
    // SpkRoleOf(o) is the role stored for output o, 0 when the output has none.
    for (int o = 0; o < 8; ++o) held = held || SpkRoleOf(o) == r;
    if (held) {
      EXPECT_EQ(g_SpkRoleState[r], SPK_TAKEN) << "role " << r;
    }
  }
}

TEST_F(SpeakerRolesTest, RearRules) {
  AllFree();
  SpkRoleTake(13, 0);
  // Taking role 13 blocks roles 15 and 18 and leaves the others free. Role 16 shows how the rear
  // side mirrors: 13 pairs with 16, as the mirror table below shows.
  EXPECT_EQ(RoleStates(13, 18), (States{2, 3, 1, 3, 3, 1}));
  SpkRoleRelease(13, 0);
  EXPECT_EQ(RoleStates(13, 18), (States{3, 3, 3, 3, 3, 3}));
  AllFree();
  SpkRoleTake(15, 0);
  EXPECT_EQ(RoleStates(13, 18), (States{1, 1, 2, 1, 1, 3}));
  AllFree();
  SpkRoleTake(17, 0);
  EXPECT_EQ(RoleStates(13, 18), (States{3, 3, 1, 3, 2, 1}));
  // Defaults hold 15 and 18: releasing 15 keeps 13 and 14 blocked.
  LoadRoles({6, 12, 15, 18, 22, 23, 0, 0});
  // In the defaults, output 2 holds role 15. After the release, role 15 is free again, but roles
  // 13 and 14 stay blocked because role 18 is still held on the right.
  SpkRoleRelease(15, 2);
  EXPECT_EQ(RoleStates(13, 15), (States{1, 1, 3}));
  // Releasing the rear left woofer while the right tweeter is held keeps full blocked.
  AllFree();
  SpkRoleAssign(0, 14);
  SpkRoleAssign(1, 16);
  SpkRoleAssign(0, 0);
  // Role 16 stays taken. Roles 13, 14 and 17 are free, and the full roles 15 and 18 stay blocked
  // because of role 16.
  EXPECT_EQ(RoleStates(13, 18), (States{3, 3, 1, 2, 3, 1}));
}

TEST_F(SpeakerRolesTest, CentreAndSubwooferRules) {
  // This covers the centre roles 19 to 21 and then the subwoofer roles 22 to 24. Each block is two
  // roles that can be held together and a full role that excludes both. The full role is blocked
  // while either of the pair is held, and becomes free only after both are released.
  for (int first : {19, 22}) {
    const int a = first, b = first + 1, full = first + 2;
    AllFree();
    SpkRoleTake(a, 0);
    EXPECT_EQ(RoleStates(a, full), (States{2, 3, 1})) << first;
    SpkRoleTake(b, 1);
    EXPECT_EQ(RoleStates(a, full), (States{2, 2, 1})) << first;
    SpkRoleRelease(a, 0);
    EXPECT_EQ(RoleStates(a, full), (States{3, 2, 1})) << first;
    SpkRoleRelease(b, 1);
    EXPECT_EQ(RoleStates(a, full), (States{3, 3, 3})) << first;
    SpkRoleTake(full, 0);
    EXPECT_EQ(RoleStates(a, full), (States{1, 1, 2})) << first;
    SpkRoleRelease(full, 0);
    EXPECT_EQ(RoleStates(a, full), (States{3, 3, 3})) << first;
    // Changes to the centre and subwoofer groups never touch roles 1 to 18.
    EXPECT_EQ(RoleStates(1, 18), States(18, 3)) << "no mirror for " << first;
  }
}

TEST_F(SpeakerRolesTest, NoneEntryFollowsTheOutputsWithoutRole) {
  LoadRoles({6, 12, 15, 18, 22, 23, 0, 0});
  // Role 0 counts as taken while any output holds role 0. The defaults leave outputs 6 and 7 at 0.
  EXPECT_EQ(g_SpkRoleState[0], SPK_TAKEN);
  SpkRoleAssign(6, 19);  // output 8 still has none
  EXPECT_EQ(g_SpkRoleState[0], SPK_TAKEN);
  // Once the last output with role 0 gets role 20, no output holds 0, so entry 0 turns free. It
  // returns to taken as soon as an output is set back to 0.
  SpkRoleAssign(7, 20);  // nobody has none now
  EXPECT_EQ(g_SpkRoleState[0], SPK_FREE);
  SpkRoleAssign(7, 0);
  EXPECT_EQ(g_SpkRoleState[0], SPK_TAKEN);
}

TEST_F(SpeakerRolesTest, RolesOutsideTheRangeChangeNothing) {
  LoadRoles({6, 12, 15, 18, 22, 23, 0, 0});
  std::vector<BYTE> before(g_SpkRoleState, g_SpkRoleState + SPK_ROLE_STATE_SIZE);
  // Roles outside 0 to 24, and outputs outside 0 to 7, make take and release do nothing and make
  // assign return false. The state table and the stored system bytes stay exactly as loaded.
  for (int role : {-1, 25, 33, 255, 100000}) {
    SpkRoleTake(role, 0);
    SpkRoleRelease(role, 0);
    EXPECT_FALSE(SpkRoleAssign(0, role));
  }
  EXPECT_FALSE(SpkRoleAssign(8, 1));
  EXPECT_FALSE(SpkRoleAssign(-1, 1));
  EXPECT_EQ(std::vector<BYTE>(g_SpkRoleState, g_SpkRoleState + SPK_ROLE_STATE_SIZE), before);
  EXPECT_EQ(g_SysData[SYS_OUT_ROLES], 6);
}

TEST_F(SpeakerRolesTest, DeviceRolesOutsideTheRangeAreDroppedLikeDuplicates) {
  for (int i = 0; i < 8; ++i)
    g_SysData[SYS_OUT_ROLES + i] = static_cast<BYTE>(std::vector<int>{3, 200, 3, 25, 7, 7, 0, 0}[i]);
  SpkRoleResetStates();
  SpkRoleLoadFromSysData();
  EXPECT_TRUE(SpkRoleRemoveDuplicates());
  std::vector<int> roles;
  for (int i = 0; i < 8; ++i) roles.push_back(SpkRoleOf(i));
  EXPECT_EQ(roles, (std::vector<int>{3, 0, 0, 0, 7, 0, 0, 0}));
  SpkRoleApplyAll();  // nothing indexes past the state table
  EXPECT_EQ(g_SpkRoleState[3], SPK_TAKEN);
  EXPECT_EQ(g_SpkRoleState[7], SPK_TAKEN);
}

TEST_F(SpeakerRolesTest, ReloadFromSystemBytesCopiesTheCleanedRolesBack) {
  const std::vector<int> sent = {3, 3, 250, 7, 0, 0, 7, 22};
  for (int i = 0; i < 8; ++i) g_SysData[SYS_OUT_ROLES + i] = static_cast<BYTE>(sent[i]);
  // Reload cleans the stored roles, writes them back to g_SysData and returns true when it changed
  // something. From {3, 3, 250, 7, 0, 0, 7, 22} it keeps {3, 0, 0, 7, 0, 0, 0, 22}, and it leaves
  // every state at 3 until SpkRoleApplyAll runs.
  EXPECT_TRUE(SpkRoleReloadFromSysData());
  EXPECT_EQ(std::vector<int>(g_SysData + SYS_OUT_ROLES, g_SysData + SYS_OUT_ROLES + 8),
            (std::vector<int>{3, 0, 0, 7, 0, 0, 0, 22}));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(SpkRoleOf(i), g_SysData[SYS_OUT_ROLES + i]);
  EXPECT_EQ(RoleStates(0, 24), States(25, 3)) << "states reset, not yet applied";

  for (int i = 0; i < 8; ++i)
    g_SysData[SYS_OUT_ROLES + i] = static_cast<BYTE>(std::vector<int>{6, 12, 0, 0, 0, 0, 0, 0}[i]);
  // Roles {6, 12} with no duplicate and nothing out of range leave nothing to clean, so reload
  // returns false.
  EXPECT_FALSE(SpkRoleReloadFromSysData());
  SpkRoleApplyAll();
  EXPECT_EQ(g_SpkRoleState[6], SPK_TAKEN);
  EXPECT_EQ(g_SpkRoleState[12], SPK_TAKEN);
}

TEST_F(SpeakerRolesTest, RemoveDuplicatesAndAnyAssigned) {
  LoadRoles({3, 3, 0, 0, 0, 0, 0, 0});
  EXPECT_TRUE(SpkRoleRemoveDuplicates());
  EXPECT_EQ(SpkRoleOf(0), 3);
  EXPECT_EQ(SpkRoleOf(1), 0);
  // A second pass finds nothing left to remove and returns false. SpkRoleAnyAssigned is true while
  // some output holds a role other than 0.
  EXPECT_FALSE(SpkRoleRemoveDuplicates());
  EXPECT_TRUE(SpkRoleAnyAssigned());
  LoadRoles({0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_FALSE(SpkRoleRemoveDuplicates()) << "role 0 may repeat";
  EXPECT_FALSE(SpkRoleAnyAssigned());
}

TEST_F(SpeakerRolesTest, SidesAndMirrors) {
  struct Case {
    int role, side, mirror;
  } cases[] = {{0, -1, -1},  {1, 0, 7},   {6, 0, 12},  {7, 1, 1},    {12, 1, 6},
               {13, 0, 16},  {15, 0, 18}, {16, 1, 13}, {18, 1, 15},  {19, -1, -1},
               {21, -1, -1}, {22, 0, 23}, {23, 1, 22}, {24, -1, -1}, {25, -1, -1}};
  // The side is 0 for left, 1 for right and -1 for none. Roles 0, 19, 21, 24 and out-of-range 25
  // have neither a side nor a mirror, while the subwoofer pair 22 and 23 has both.
  for (const auto& c : cases) {
    EXPECT_EQ(SpkRoleSideOfRole(c.role), c.side) << c.role;
    EXPECT_EQ(SpkRoleMirror(c.role), c.mirror) << c.role;
  }
  LoadRoles({1, 7, 19, 0, 0, 0, 0, 0});
  // SpkRoleGetSide works per output through that output's role. Output 2 holds centre role 19, so
  // it gets -1, and output 8 is out of range.
  EXPECT_EQ(SpkRoleGetSide(0), 0);
  EXPECT_EQ(SpkRoleGetSide(1), 1);
  EXPECT_EQ(SpkRoleGetSide(2), -1);
  EXPECT_EQ(SpkRoleGetSide(8), -1);
}

TEST_F(SpeakerRolesTest, PairSearches) {
  // Marking every slot used beforehand shows that the search clears the slots it does not fill.
  for (auto& p : g_SpkLRPairs) p.used = 1;
  LoadRoles({1, 7, 0, 0, 0, 0, 0, 0});
  EXPECT_TRUE(SpkRoleFindLRPairs());
  EXPECT_EQ(g_SpkLRPairs[0].used, 1);
  EXPECT_EQ(g_SpkLRPairs[0].first, 0);
  EXPECT_EQ(g_SpkLRPairs[0].second, 1);
  for (int k = 1; k < 4; ++k) EXPECT_EQ(g_SpkLRPairs[k].used, 0);

  // With roles 7 and 1 swapped, SpkRoleFindPairs keeps output order (0, 1). SpkRoleFindLRPairs
  // instead puts the output holding the left role first (1, 0).
  LoadRoles({7, 1, 0, 0, 0, 0, 0, 0});
  EXPECT_TRUE(SpkRoleFindPairs());
  EXPECT_EQ(g_SpkRolePairs[0].first, 0);
  EXPECT_EQ(g_SpkRolePairs[0].second, 1);
  EXPECT_TRUE(SpkRoleFindLRPairs());
  EXPECT_EQ(g_SpkLRPairs[0].first, 1) << "left output first";
  EXPECT_EQ(g_SpkLRPairs[0].second, 0);

  // Four mirrored pairs in output order fill all four slots in that order.
  LoadRoles({1, 7, 2, 8, 13, 16, 22, 23});
  EXPECT_TRUE(SpkRoleFindLRPairs());
  int expected[4][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(g_SpkLRPairs[k].used, 1);
    EXPECT_EQ(g_SpkLRPairs[k].first, expected[k][0]);
    EXPECT_EQ(g_SpkLRPairs[k].second, expected[k][1]);
  }

  // None of these roles has its mirror held: 19 to 21 and 24 have no mirror, and 12 is absent. So
  // no pair is found and every slot stays unused.
  LoadRoles({19, 20, 21, 24, 6, 0, 0, 0});
  EXPECT_FALSE(SpkRoleFindPairs());
  for (const auto& p : g_SpkRolePairs) EXPECT_EQ(p.used, 0);
}

TEST_F(SpeakerRolesTest, SameSubGroupAndOutputLinks) {
  // The outputs hold 1, 3, 7, 13, 14, 19, 20 and 6. Outputs 0 and 1 (roles 1 and 3) share a group,
  // and 0 and 2 (roles 1 and 7) do not. Output 7 (role 6) joins neither, consistent with front
  // groups taking only roles 1 to 5. An output compared with itself counts as the same group, and
  // out-of-range outputs give FALSE.
  LoadRoles({1, 3, 7, 13, 14, 19, 20, 6});
  struct Case {
    int a, b;
    BOOL same;
  } cases[] = {{0, 1, TRUE},  {1, 0, TRUE},  {0, 2, FALSE}, {3, 4, TRUE},  {5, 6, TRUE},
               {7, 0, FALSE}, {0, 7, FALSE}, {2, 2, TRUE},  {0, 8, FALSE}, {-1, 0, FALSE}};
  for (const auto& c : cases) EXPECT_EQ(SpkRoleIsSameGroup(c.a, c.b), c.same) << c.a << "," << c.b;

  // With each output in its own link group, none is linked. Moving output 3 into group 1 links
  // outputs 1 and 3. The last line puts every output back in its own group.
  for (int i = 0; i < 8; ++i) g_nOutLinkGroup[i] = i;
  for (int i = 0; i < 8; ++i) EXPECT_FALSE(IsOutputLinked(i));
  g_nOutLinkGroup[3] = 1;
  EXPECT_TRUE(IsOutputLinked(1));
  EXPECT_TRUE(SpkRoleIsOutputLinked(3));
  EXPECT_FALSE(IsOutputLinked(2));
  EXPECT_FALSE(IsOutputLinked(8));
  EXPECT_FALSE(IsOutputLinked(-1));
  for (int i = 0; i < 8; ++i) g_nOutLinkGroup[i] = i;
}

TEST_F(SpeakerRolesTest, RoleTextsInBothLanguages) {
  // Left and right roles share a text here, as 4 and 10 do, while subwoofer 22 names its side.
  // Roles outside the table give an empty string in both languages.
  EXPECT_EQ(SpkRoleText(0), "NULL");
  EXPECT_EQ(SpkRoleText(4), "Midrange Tweeter");
  EXPECT_EQ(SpkRoleText(10), "Midrange Tweeter");
  EXPECT_EQ(SpkRoleText(14), "Woofer");
  EXPECT_EQ(SpkRoleText(22), "L-Subwoofer");
  EXPECT_EQ(SpkRoleText(24), "Subwoofer");
  EXPECT_EQ(SpkRoleText(25), "");
  g_bChinese = 1;
  EXPECT_EQ(SpkRoleText(0), "空");
  EXPECT_EQ(SpkRoleText(4), "中高频");
  EXPECT_EQ(SpkRoleText(23), "右超低");
  EXPECT_EQ(SpkRoleText(-1), "");
}

TEST_F(SpeakerRolesTest, AssignStoresTheRoleInTheSystemBytes) {
  LoadRoles({6, 12, 15, 18, 22, 23, 0, 0});
  // An assign stores the role in the output's system byte and applies the take rules. Role 19
  // becomes taken, 20 stays free and full role 21 becomes blocked.
  EXPECT_TRUE(SpkRoleAssign(6, 19));
  EXPECT_EQ(g_SysData[SYS_OUT_ROLES + 6], 19);
  EXPECT_EQ(SpkRoleOf(6), 19);
  EXPECT_EQ(RoleStates(19, 21), (States{2, 3, 1}));
}

// ---- Speaker groups ----------------------------------------------------------

struct GroupCase {
  // `slots` gives the roles in the front-left group's three slots, in output order, with -1 for an
  // empty slot.
  std::vector<int> roles;
  int state, kind;
  std::vector<int> slots;
};

TEST_F(SpeakerRolesTest, FrontGroupStatesAndKinds) {
  const GroupCase cases[] = {
      {{1, 3, 0, 0, 0, 0, 0, 0}, 0, 2, {1, 3, -1}},
      {{2, 3, 0, 0, 0, 0, 0, 0}, 0, 3, {2, 3, -1}},
      {{1, 2, 0, 0, 0, 0, 0, 0}, 0, 1, {1, 2, -1}},
      {{3, 0, 1, 0, 0, 0, 0, 0}, 0, 2, {3, 1, -1}},
      {{1, 2, 3, 0, 0, 0, 0, 0}, 0, 4, {1, 2, 3}},
      {{1, 0, 0, 0, 0, 0, 0, 0}, -1, -1, {1, -1, -1}},
      {{6, 0, 0, 0, 0, 0, 0, 0}, -1, -1, {-1, -1, -1}},
      {{1, 2, 3, 4, 5, 0, 0, 0}, -1, -1, {1, 2, 3}},  // only possible from device data
  };
  // Two or three roles from 1 to 5 give state 0 and a kind. By the table, {1, 2} is kind 1, {1, 3}
  // kind 2, {2, 3} kind 3 and {1, 2, 3} kind 4. One role, or five roles, give -1 for both, but the
  // slots are still filled. Role 6 fills nothing.
  for (const auto& c : cases) {
    LoadRoles(c.roles);
    // Rebuild recomputes the table from the current roles, so each case calls it after loading.
    g_SpkGroupTable.Rebuild();
    EXPECT_EQ(g_SpkGroupTable[CSpeakerGroupTable::FRONT_LEFT_STATE], c.state);
    EXPECT_EQ(g_SpkGroupTable[CSpeakerGroupTable::FRONT_LEFT_KIND], c.kind);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(g_SpkGroupTable[CSpeakerGroupTable::FRONT_LEFT_ROLES + k], c.slots[k]);
    for (int o = 0; o < 8; ++o) {
      bool member = c.roles[o] >= 1 && c.roles[o] <= 5;
      EXPECT_EQ(g_SpkGroupTable[CSpeakerGroupTable::FRONT_LEFT_MEMBERS + o], member ? o : -1) << "output " << o;
    }
    EXPECT_EQ(g_SpkGroupTable[CSpeakerGroupTable::FRONT_RIGHT_STATE], -1) << "right untouched";
  }
  // Right roles 7 and 9 give kind 2, the same as left 1 and 3. Each member entry holds its own
  // output index.
  LoadRoles({0, 0, 0, 7, 9, 0, 0, 0});
  g_SpkGroupTable.Rebuild();
  EXPECT_EQ(g_SpkGroupTable[CSpeakerGroupTable::FRONT_RIGHT_STATE], 0);
  EXPECT_EQ(g_SpkGroupTable[CSpeakerGroupTable::FRONT_RIGHT_KIND], 2);
  EXPECT_EQ(g_SpkGroupTable[CSpeakerGroupTable::FRONT_RIGHT_MEMBERS + 3], 3);
  EXPECT_EQ(g_SpkGroupTable[CSpeakerGroupTable::FRONT_RIGHT_MEMBERS + 4], 4);
}

TEST_F(SpeakerRolesTest, OtherGroupsAndTheHideCallback) {
  LoadRoles({19, 20, 13, 14, 16, 17, 22, 23});
  int hidden = 0;
  // Rebuild accepts an optional callback, and with these roles it runs exactly once.
  g_SpkGroupTable.Rebuild([&] { ++hidden; });
  EXPECT_EQ(hidden, 1);
  struct Group {
    int state, members;
    std::vector<int> outputs;
  } groups[] = {{CSpeakerGroupTable::CENTER_STATE, CSpeakerGroupTable::CENTER_MEMBERS, {0, 1}},
                {CSpeakerGroupTable::REAR_LEFT_STATE, CSpeakerGroupTable::REAR_LEFT_MEMBERS, {2, 3}},
                {CSpeakerGroupTable::REAR_RIGHT_STATE, CSpeakerGroupTable::REAR_RIGHT_MEMBERS, {4, 5}},
                {CSpeakerGroupTable::SUB_STATE, CSpeakerGroupTable::SUB_MEMBERS, {6, 7}}};
  for (const auto& g : groups) {
    EXPECT_EQ(g_SpkGroupTable[g.state], 0) << "group at " << g.state;
    EXPECT_EQ(g_SpkGroupTable.MemberCount(g.members), 2);
    for (int o : g.outputs) {
      EXPECT_TRUE(g_SpkGroupTable.IsMember(g.members, o));
      EXPECT_EQ(g_SpkGroupTable.GroupStateOf(o), g.state);
    }
  }
  // Roles 21, 15, 18 and 24 form no group, so every int of the table and every output's group
  // state is -1.
  LoadRoles({21, 15, 18, 24, 0, 0, 0, 0});  // full roles belong to no group
  g_SpkGroupTable.Rebuild();
  for (int i = 0; i < SPK_GROUP_TABLE_SIZE; ++i) EXPECT_EQ(g_SpkGroupTable[i], -1) << "int " << i;
  for (int o = 0; o < 8; ++o) EXPECT_EQ(g_SpkGroupTable.GroupStateOf(o), -1);
}

// ---- Input sources and copy source --------------------------------------------

TEST(InputSourceTable, SelectChannelKeepsOrDropsTheSource) {
  CInputSourceTable table;
  table.SetCurrentSource(4);
  // Source 4 is not available on channel 1 in mode 0, so selecting that channel drops it to
  // INPUT_SOURCE_NONE and returns false. Source 2 is available there, so it is kept and the call
  // returns true.
  EXPECT_FALSE(table.SelectChannel(1, 0));
  EXPECT_EQ(table.GetCurrentSource(), INPUT_SOURCE_NONE);
  table.SetCurrentSource(2);
  EXPECT_TRUE(table.SelectChannel(1, 0));
  EXPECT_EQ(table.GetCurrentSource(), 2);

  struct Row {
    int channel, mode;
    std::vector<int> avail;
  } rows[] = {{0, 0, {0, 1, 1, 1, 1, 1, 1}}, {5, 0, {1, 0, 1, 1, 1, 0, 1}}, {3, 1, {1, 0, 0, 0, 1, 0, 1}},
              {4, 1, {1, 0, 1, 1, 0, 0, 1}}, {0, 2, {0, 1, 1, 1, 0, 0, 1}}, {3, 2, {1, 0, 0, 0, 0, 0, 1}}};
  for (const auto& r : rows) {
    // Each selection copies one table row of seven availability flags, for the given channel and
    // mode, into the table.
    table.SelectChannel(r.channel, r.mode);
    EXPECT_EQ(std::vector<int>(table.Availability(), table.Availability() + 7), r.avail)
        << "channel " << r.channel << " mode " << r.mode;
  }
}

TEST(InputSourceTable, RowsOutsideTheTablesCopyNothing) {
  CInputSourceTable table;
  table.SelectChannel(2, 1);
  const std::vector<int> before(table.Availability(), table.Availability() + 7);
  // RowCount gives six rows for mode 0 and four for mode 2, so (5, 2) falls outside the table.
  // Such selections, and negative or too-large values, leave the last copied row unchanged.
  // Sources outside 0 to 6 are never current and never available.
  for (auto [channel, mode] : {std::pair{5, 2}, {5, 1}, {6, 0}, {-1, 0}, {0, 7}, {0, -1}, {255, 255}}) {
    table.SelectChannel(channel, mode);
    EXPECT_EQ(std::vector<int>(table.Availability(), table.Availability() + 7), before) << channel << "/" << mode;
  }
  for (int source : {-1, 7, 255}) {
    table.SetCurrentSource(source);
    EXPECT_EQ(table.GetCurrentSource(), INPUT_SOURCE_NONE);
    EXPECT_FALSE(table.IsAvailable(source));
  }
  EXPECT_EQ(CInputSourceTable::RowCount(0), 6);
  EXPECT_EQ(CInputSourceTable::RowCount(2), 4);
  EXPECT_EQ(CInputSourceTable::RowCount(3), 0);
}

TEST(OutCopySource, OneMarkedSourceAtATime) {
  COutCopySource source;
  source.SetSource(2);
  EXPECT_EQ(source.GetSource(), 2);
  EXPECT_EQ(source.IsMarked(2), 1);
  source.SetSource(5);
  EXPECT_EQ(source.IsMarked(2), 0);
  EXPECT_EQ(source.IsMarked(5), 1);
  // Output 8 does not exist, so source 5 stays. A source of -1 clears the source and every mark.
  source.SetSource(8);  // no such output
  EXPECT_EQ(source.GetSource(), 5);
  source.SetSource(-1);
  EXPECT_EQ(source.GetSource(), -1);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(source.IsMarked(i), 0);
}

}  // namespace

}  // namespace KTV_SUITE_ID
