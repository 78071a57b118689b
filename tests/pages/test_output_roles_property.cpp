// Random role choices through the strips' role menus of the running
// program (and, now and then, a role asked for directly that another
// output holds): no two outputs ever hold one role, every held role stays
// taken in the role rules, the system bytes carry the roles, and the
// device ends with the model's roles.
#include "OutputOnDevice.h"

#include "support/QtAnsweringPresenters.h"

#include <random>

namespace KTV_SUITE_ID {

namespace {

using namespace outputkit;

class OutputRolesProperty : public OutputOnDevice {
protected:
  // Every invariant of the roles as they stand; empty when all hold.
  std::string Broken() const {
    for (int a = 0; a < OUT_CHANNEL_COUNT; ++a) {
      const int role = SpkRoleOf(a);
      if (!IsValidRole(role)) return "output " + std::to_string(a + 1) + " holds role " + std::to_string(role);
      if (g_SysData[SYS_OUT_ROLES + a] != role) return "system byte of output " + std::to_string(a + 1);
      if (role == SPK_ROLE_NONE) continue;
      if (g_SpkRoleState[role] != SPK_TAKEN) return "role " + std::to_string(role) + " held but not taken";
      for (int b = a + 1; b < OUT_CHANNEL_COUNT; ++b) {
        if (SpkRoleOf(b) == role) {
          return "outputs " + std::to_string(a + 1) + " and " + std::to_string(b + 1) + " hold role " +
                 std::to_string(role);
        }
      }
    }
    return {};
  }
};

TEST_F(OutputRolesProperty, RandomRoleChoicesNeverLeaveTwoOutputsOnOneRole) {
  constexpr unsigned kSeed = 20261213;
  constexpr int kSteps = 160;
  std::mt19937 rng(kSeed);
  ASSERT_EQ(Broken(), "");
  int changes = 0;
  for (int step = 1; step <= kSteps; ++step) {
    const int output = static_cast<int>(rng() % COutputDlg::SHOWN_STRIPS);
    const int role = static_cast<int>(rng() % SPK_ROLE_COUNT);
    const std::vector<int> before = ModelRoles();
    if (rng() % 8 == 0) {
      // Someone asks the page straight for a role, free or not.
      page->Send(WM_STRIP_ROLE, static_cast<WPARAM>(output), static_cast<LPARAM>(role));
    } else {
      CAnsweringMenuPresenter menus(SPK_ROLE_MENU_BASE + role);
      Click(page->Strip(output).RoleButton());
    }
    PumpEvents();
    changes += ModelRoles() != before ? 1 : 0;
    ASSERT_EQ(Broken(), "") << "seed " << kSeed << ", step " << step << ": output " << output + 1 << " role " << role;
    if (step % 40 == 0) {
      ASSERT_TRUE(WaitUntilQuiet());
      ASSERT_EQ(DeviceRoles(), ModelRoles()) << "seed " << kSeed << ", step " << step;
    }
  }
  // The walk changed roles often enough to mean something.
  EXPECT_GT(changes, kSteps / 8);
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

}  // namespace

}  // namespace KTV_SUITE_ID
