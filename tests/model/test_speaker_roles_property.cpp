// Random role edits with a fixed seed: whatever the order of takes,
// releases, mirror picks and device loads, no two outputs hold one role and
// every held role shows as taken.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "model/DataDefine.h"

namespace KTV_SUITE_ID {

namespace {

std::string Roles() {
  std::string s;
  for (int o = 0; o < 8; ++o) s += std::to_string(SpkRoleOf(o)) + " ";
  return s;
}

// What a role menu offers an output: the none entry and every free role.
std::vector<int> OfferedRoles() {
  std::vector<int> roles{0};
  for (int r = 1; r < SPK_ROLE_COUNT; ++r)
    if (g_SpkRoleState[r] == SPK_FREE) roles.push_back(r);
  return roles;
}

::testing::AssertionResult Consistent() {
  for (int r = 0; r <= 24; ++r) {
    BYTE s = g_SpkRoleState[r];
    if (s != SPK_BLOCKED && s != SPK_TAKEN && s != SPK_FREE)
      return ::testing::AssertionFailure() << "state of role " << r << " is " << int(s);
  }
  bool anyNone = false;
  for (int o = 0; o < 8; ++o) {
    int role = SpkRoleOf(o);
    if (!IsValidRole(role)) return ::testing::AssertionFailure() << "output " << o << " has role " << role;
    if (role == 0) {
      anyNone = true;
      continue;
    }
    if (g_SpkRoleState[role] != SPK_TAKEN)
      return ::testing::AssertionFailure()
             << "held role " << role << " shows state " << int(g_SpkRoleState[role]) << "; roles " << Roles();
    for (int other = o + 1; other < 8; ++other)
      if (SpkRoleOf(other) == role)
        return ::testing::AssertionFailure() << "outputs " << o << " and " << other << " both hold " << role;
  }
  if (g_SpkRoleState[0] != (anyNone ? SPK_TAKEN : SPK_FREE))
    return ::testing::AssertionFailure() << "none entry " << int(g_SpkRoleState[0]) << "; roles " << Roles();
  return ::testing::AssertionSuccess();
}

// Held roles that the take rules allow together: taking one alone never
// blocks another one that is held.
::testing::AssertionResult Compatible() {
  BYTE saved[SPK_ROLE_STATE_SIZE];
  std::memcpy(saved, g_SpkRoleState, sizeof saved);
  ::testing::AssertionResult result = ::testing::AssertionSuccess();
  for (int o = 0; o < 8 && result; ++o) {
    int a = saved[SPK_ROLE_BYTES + o];
    if (a == 0) continue;
    SpkRoleResetStates();
    SpkRoleTake(a, o);
    for (int p = 0; p < 8; ++p) {
      int b = saved[SPK_ROLE_BYTES + p];
      if (p != o && b != 0 && g_SpkRoleState[b] == SPK_BLOCKED) {
        result = ::testing::AssertionFailure() << "role " << a << " blocks held role " << b;
        break;
      }
    }
  }
  std::memcpy(g_SpkRoleState, saved, sizeof saved);
  return result;
}

void StartFromDefaults() { ResetModelGlobals(); }

// The output page: pick an output and one of the roles its menu offers.
void UserPicksRole(std::mt19937& rng) {
  int output = std::uniform_int_distribution<int>(0, 7)(rng);
  std::vector<int> offered = OfferedRoles();
  int role = offered[std::uniform_int_distribution<size_t>(0, offered.size() - 1)(rng)];
  SpkRoleAssign(output, role);
}

void UserClearsRole(std::mt19937& rng) { SpkRoleAssign(std::uniform_int_distribution<int>(0, 7)(rng), 0); }

// Give an output the mirror of another output's role, when it is offered.
void UserMirrorsRole(std::mt19937& rng) {
  int from = std::uniform_int_distribution<int>(0, 7)(rng);
  int to = std::uniform_int_distribution<int>(0, 7)(rng);
  int mirror = SpkRoleMirror(SpkRoleOf(from));
  if (to == from || mirror < 0 || g_SpkRoleState[mirror] != SPK_FREE) return;
  SpkRoleAssign(to, mirror);
}

// Roles from the device or a file: anything, duplicates and junk included.
void DeviceSendsRoles(std::mt19937& rng) {
  std::uniform_int_distribution<int> role(0, 30);
  for (int o = 0; o < 8; ++o) g_SysData[SYS_OUT_ROLES + o] = static_cast<BYTE>(role(rng));
  SpkRoleResetStates();
  SpkRoleLoadFromSysData();
  if (SpkRoleRemoveDuplicates()) SpkRoleStoreToSysData();
  SpkRoleApplyAll();
}

TEST(SpeakerRolesProperty, UserEditsNeverGiveADuplicateOrAnIncompatibleSet) {
  std::mt19937 rng(20240611);
  for (int sequence = 0; sequence < 3000; ++sequence) {
    StartFromDefaults();
    if (sequence % 2) {
      for (int o = 0; o < 8; ++o) SpkRoleAssign(o, 0);  // start from an empty map too
    }
    for (int step = 0; step < 60; ++step) {
      int op = std::uniform_int_distribution<int>(0, 9)(rng);
      if (op < 6)
        UserPicksRole(rng);
      else if (op < 8)
        UserMirrorsRole(rng);
      else
        UserClearsRole(rng);
      ASSERT_TRUE(Consistent()) << "sequence " << sequence << " step " << step;
      ASSERT_TRUE(Compatible()) << "sequence " << sequence << " step " << step << "; roles " << Roles();
      for (int o = 0; o < 8; ++o) ASSERT_EQ(g_SysData[SYS_OUT_ROLES + o], SpkRoleOf(o));
    }
  }
}

TEST(SpeakerRolesProperty, DeviceLoadsMixedWithEditsNeverGiveADuplicate) {
  std::mt19937 rng(77);
  for (int sequence = 0; sequence < 3000; ++sequence) {
    StartFromDefaults();
    for (int step = 0; step < 40; ++step) {
      int op = std::uniform_int_distribution<int>(0, 9)(rng);
      if (op == 0)
        DeviceSendsRoles(rng);
      else if (op < 6)
        UserPicksRole(rng);
      else if (op < 8)
        UserMirrorsRole(rng);
      else
        UserClearsRole(rng);
      ASSERT_TRUE(Consistent()) << "sequence " << sequence << " step " << step;
    }
  }
}

// Raw rule calls in any order (as pages that release with stale role bytes
// do) never write outside the state table and never leave a bad state value.
TEST(SpeakerRolesProperty, RawRuleCallsStayInRange) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> role(-3, 40), output(-2, 9), op(0, 2);
  for (int sequence = 0; sequence < 2000; ++sequence) {
    StartFromDefaults();
    for (int step = 0; step < 50; ++step) {
      int r = role(rng), o = output(rng);
      switch (op(rng)) {
        case 0: SpkRoleTake(r, o); break;
        case 1: SpkRoleRelease(r, o); break;
        default: SpkRoleApplyAll(); break;
      }
      for (int k = 0; k <= 24; ++k) {
        BYTE s = g_SpkRoleState[k];
        ASSERT_TRUE(s == SPK_BLOCKED || s == SPK_TAKEN || s == SPK_FREE) << "role " << k;
      }
      ASSERT_EQ(std::string(Roles()), "6 12 15 18 22 23 0 0 ") << "rules never change role bytes";
    }
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
