/*
 * Sorts the outputs into speaker groups from their role bytes. Rebuild clears all 62 ints to -1,
 * writes each output's index into its group's member block, and stores the front roles in the role
 * slots. It then derives each group's state and the two front kinds from those entries. Member
 * blocks are indexed by output, so membership means the entry equals the output index, and reads
 * go through Get, which gives -1 outside the table.
 */
#include "model/SpeakerGroupTable.h"

#include <algorithm>

#include "model/DataDefine.h"

CSpeakerGroupTable g_SpkGroupTable;

namespace {
// One member entry per output, so each member block spans the 8 ints after its offset.
constexpr int kMemberSlots = 8;
// The front role blocks hold 3 ints; a fourth or later member's role is counted but not stored.
constexpr int kFrontRoleSlots = 3;
}  // namespace

void CSpeakerGroupTable::Reset() { std::fill(std::begin(m_anData), std::end(m_anData), -1); }

bool CSpeakerGroupTable::IsMember(int membersOffset, int output) const {
  if (output < 0 || output >= kMemberSlots) return false;
  // Get keeps a bad offset inside the array; an entry equals the output only where Rebuild wrote
  // it.
  return Get(membersOffset + output) == output;
}

int CSpeakerGroupTable::MemberCount(int membersOffset) const {
  int count = 0;
  for (int i = 0; i < kMemberSlots; ++i)
    if (IsMember(membersOffset, i)) ++count;
  return count;
}

int CSpeakerGroupTable::GroupStateOf(int output) const {
  static const int kGroups[][2] = {{CENTER_STATE, CENTER_MEMBERS},           {FRONT_LEFT_STATE, FRONT_LEFT_MEMBERS},
                                   {FRONT_RIGHT_STATE, FRONT_RIGHT_MEMBERS}, {REAR_LEFT_STATE, REAR_LEFT_MEMBERS},
                                   {REAR_RIGHT_STATE, REAR_RIGHT_MEMBERS},   {SUB_STATE, SUB_MEMBERS}};
  // Gives the first group in this order that lists the output; Rebuild puts an output in at most
  // one group.
  for (const auto& group : kGroups)
    if (IsMember(group[1], output)) return group[0];
  return -1;
}

void CSpeakerGroupTable::Rebuild(const std::function<void()>& toHide) {
  Reset();
  int frontLeftRoles = 0, frontRightRoles = 0;
  for (int out = 0; out < OUT_CHANNEL_COUNT; ++out) {
    const int role = SpkRoleOf(out);
    // Roles 0, 6, 12, 15, 18, 21 and 24 match no branch, so outputs holding them belong to no
    // group.
    if (role == 19 || role == 20) {
      m_anData[CENTER_MEMBERS + out] = out;
    } else if (role >= 1 && role <= 5) {
      m_anData[FRONT_LEFT_MEMBERS + out] = out;
      // Roles are kept in scan order, e.g. outputs 2 and 5 with roles 3 and 1 give left role slots
      // {3, 1, -1}.
      if (frontLeftRoles < kFrontRoleSlots) m_anData[FRONT_LEFT_ROLES + frontLeftRoles] = role;
      ++frontLeftRoles;
    } else if (role >= 7 && role <= 11) {
      m_anData[FRONT_RIGHT_MEMBERS + out] = out;
      if (frontRightRoles < kFrontRoleSlots) m_anData[FRONT_RIGHT_ROLES + frontRightRoles] = role;
      ++frontRightRoles;
    } else if (role == 13 || role == 14) {
      m_anData[REAR_LEFT_MEMBERS + out] = out;
    } else if (role == 16 || role == 17) {
      m_anData[REAR_RIGHT_MEMBERS + out] = out;
    } else if (role == 22 || role == 23) {
      m_anData[SUB_MEMBERS + out] = out;
    }
  }
  // Must follow the member pass: the states and kinds are read from the member entries and role
  // slots just written.
  SetGroupState();
  SetFrontLeftKind();
  SetFrontRightKind();
  if (toHide) toHide();
}

void CSpeakerGroupTable::SetGroupState() {
  static const int kGroups[][2] = {{CENTER_STATE, CENTER_MEMBERS},           {FRONT_LEFT_STATE, FRONT_LEFT_MEMBERS},
                                   {FRONT_RIGHT_STATE, FRONT_RIGHT_MEMBERS}, {REAR_LEFT_STATE, REAR_LEFT_MEMBERS},
                                   {REAR_RIGHT_STATE, REAR_RIGHT_MEMBERS},   {SUB_STATE, SUB_MEMBERS}};
  for (const auto& group : kGroups) {
    int count = MemberCount(group[1]);
    // A group is active (0) only with two or three members; one member, or four and more, leaves
    // it -1.
    m_anData[group[0]] = (count == 2 || count == 3) ? 0 : -1;
  }
}

// With two members the first two role slots hold exactly their roles. Tweeter and woofer give 2,
// tweeter alone gives 1, and no tweeter gives 3. For example, left roles {2, 3} give 3, three
// members give 4, and any other count gives -1.
int CSpeakerGroupTable::FrontKind(int membersOffset, int rolesOffset, int tweeterRole, int wooferRole) const {
  const int count = MemberCount(membersOffset);
  if (count == 3) return 4;
  if (count != 2) return -1;
  bool tweeter = false, woofer = false;
  for (int k = 0; k < 2; ++k) {
    tweeter = tweeter || m_anData[rolesOffset + k] == tweeterRole;
    woofer = woofer || m_anData[rolesOffset + k] == wooferRole;
  }
  if (tweeter) return woofer ? 2 : 1;
  return 3;
}

void CSpeakerGroupTable::SetFrontLeftKind() {
  // The left tweeter and woofer are roles 1 and 3; the right ones are 7 and 9.
  m_anData[FRONT_LEFT_KIND] = FrontKind(FRONT_LEFT_MEMBERS, FRONT_LEFT_ROLES, 1, 3);
}

void CSpeakerGroupTable::SetFrontRightKind() {
  m_anData[FRONT_RIGHT_KIND] = FrontKind(FRONT_RIGHT_MEMBERS, FRONT_RIGHT_ROLES, 7, 9);
}
