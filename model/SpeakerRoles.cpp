/*
 * Keeps each output's speaker role and a selectable state per role in g_SpkRoleState: bytes 0-24
 * mark a role blocked, taken or free, and bytes 26-33 hold the outputs' roles. SpkRoleTake and
 * SpkRoleRelease run the rule of one role's group, changing the states of related roles. The front
 * and rear rules then copy the changed side's view onto the other side. SpkRoleAssign releases an
 * output's old role, takes the new one and copies it into g_SysData. After a load,
 * SpkRoleReloadFromSysData cleans the role bytes and SpkRoleApplyAll rebuilds the states. The pair
 * finders record outputs whose roles mirror each other.
 */
#include "model/SpeakerRoles.h"

#include <cstring>
#include <string>

#include "model/DataDefine.h"
#include "model/LangText.h"

BYTE g_SpkRoleState[SPK_ROLE_STATE_SIZE];
BYTE g_SpkRoleStateDefault[SPK_ROLE_STATE_SIZE];
SpkPair g_SpkRolePairs[SPK_PAIR_COUNT];
SpkPair g_SpkLRPairs[SPK_PAIR_COUNT];

namespace {

const char* const kRoleTextEn[SPK_ROLE_COUNT] = {
    "NULL",     "Tweeter", "Midrange", "Woofer", "Midrange Tweeter", "Midrange Woofer",
    "Full",     "Tweeter", "Midrange", "Woofer", "Midrange Tweeter", "Midrange Woofer",
    "Full",     "Tweeter", "Woofer",   "Full",   "Tweeter",          "Woofer",
    "Full",     "Tweeter", "Woofer",   "Full",   "L-Subwoofer",      "R-Subwoofer",
    "Subwoofer"};

const char* const kRoleTextCn[SPK_ROLE_COUNT] = {
    "空",   "高频", "中频", "低频", "中高频", "中低频", "全频", "高频", "中频", "低频",   "中高频", "中低频", "全频",
    "高频", "低频", "全频", "高频", "低频",   "全频",   "高频", "低频", "全频", "左超低", "右超低", "超低"};

// Front positions within a side: role = side base + position.
constexpr int FL = 0, FR = 6;  // bases of roles 1-6 and 7-12
// Role = side base + position, e.g. right midrange woofer is 6 + 5 = 11.
constexpr int TW = 1, MID = 2, WF = 3, MTW = 4, MWF = 5, FULL = 6;
// E.g. right rear woofer is 15 + 2 = 17.
constexpr int RL = 12, RR = 15;  // bases of roles 13-15 and 16-18 (positions 1-3)
constexpr int REAR_TW = 1, REAR_WF = 2, REAR_FULL = 3;
// Centre is roles 19-21 and subwoofers 22-24, the third of each being the full role.
constexpr int CENTER = 19, SUB = 22;  // first role of the three-role groups

BYTE& S(int role) { return g_SpkRoleState[role]; }
bool Taken(int role) { return S(role) == SPK_TAKEN; }

// The role the current rule acts on. A rule never changes the state of
// another role that an output holds: a held role stays taken whatever the
// rule's tests say, so it can never be offered to a second output.
int g_nRuleRole = -1;

// Only the rule's own role, or a role no output holds, may change; outside a RuleScope g_nRuleRole
// is -1, so every taken role is kept.
void Set(int role, BYTE state) {
  if (role != g_nRuleRole && Taken(role)) return;
  S(role) = state;
}

// Frees the role unless an output holds it, which also clears a block.
void FreeOrTaken(int role) { Set(role, Taken(role) ? SPK_TAKEN : SPK_FREE); }
// When the tests fail the role is blocked, unless held.
void FreeOrTakenIf(int role, bool tests) {
  if (tests)
    FreeOrTaken(role);
  else
    Set(role, SPK_BLOCKED);
}

// True when neither side holds this position, e.g. PairFree(MWF) checks roles 5 and 11.
bool PairFree(int position) { return !Taken(FL + position) && !Taken(FR + position); }
// True when no split front role (positions 1-5) is held on either side; the full roles are not
// checked.
bool FrontNone() {
  for (int p = TW; p <= MWF; ++p)
    if (!PairFree(p)) return false;
  return true;
}
bool RearNone() { return !Taken(13) && !Taken(14) && !Taken(16) && !Taken(17); }

// Copies a side's view onto the other side: a taken role there shows free
// here, everything else as it is, except roles this side holds.
void Mirror(int fromBase, int toBase, int positions) {
  // Writes with S directly but skips held roles. E.g. from the left, a held left tweeter leaves
  // role 7 free, and a blocked left woofer blocks role 9.
  for (int k = 1; k <= positions; ++k) {
    int to = toBase + k;
    if (Taken(to)) continue;
    S(to) = Taken(fromBase + k) ? SPK_FREE : S(fromBase + k);
  }
}

void FrontTake(int base, int position) {
  auto r = [base](int p) { return base + p; };
  // Written directly, so the role becomes taken even if it was blocked.
  S(r(position)) = SPK_TAKEN;
  switch (position) {
    case TW:
      // A tweeter rules out the midrange tweeter and full. Midrange and woofer stay open only
      // while no side holds a midrange woofer, and the midrange woofer only while no midrange or
      // woofer is held.
      FreeOrTakenIf(r(MID), PairFree(MWF));
      FreeOrTakenIf(r(WF), PairFree(MWF));
      Set(r(MTW), SPK_BLOCKED);
      FreeOrTakenIf(r(MWF), PairFree(MID) && PairFree(WF));
      Set(r(FULL), SPK_BLOCKED);
      break;
    case MID:
      // A midrange keeps tweeter and woofer open and blocks every combined role.
      FreeOrTaken(r(TW));
      FreeOrTaken(r(WF));
      Set(r(MTW), SPK_BLOCKED);
      Set(r(MWF), SPK_BLOCKED);
      Set(r(FULL), SPK_BLOCKED);
      break;
    case WF:
      // Mirror image of the tweeter case with woofer and midrange tweeter swapped.
      FreeOrTakenIf(r(TW), PairFree(MTW));
      FreeOrTakenIf(r(MID), PairFree(MTW));
      FreeOrTakenIf(r(MTW), PairFree(MID) && PairFree(TW));
      Set(r(MWF), SPK_BLOCKED);
      Set(r(FULL), SPK_BLOCKED);
      break;
    case MTW:
      // A midrange tweeter leaves only the woofer open.
      Set(r(TW), SPK_BLOCKED);
      Set(r(MID), SPK_BLOCKED);
      FreeOrTaken(r(WF));
      Set(r(MWF), SPK_BLOCKED);
      Set(r(FULL), SPK_BLOCKED);
      break;
    case MWF:
      // A midrange woofer leaves only the tweeter open.
      FreeOrTaken(r(TW));
      Set(r(MID), SPK_BLOCKED);
      Set(r(WF), SPK_BLOCKED);
      Set(r(MTW), SPK_BLOCKED);
      Set(r(FULL), SPK_BLOCKED);
      break;
    case FULL:
      for (int p = TW; p <= MWF; ++p) Set(r(p), SPK_BLOCKED);
      break;
  }
  // The other side then offers this side's held role as free. E.g. taking 1 leaves 7 free and
  // blocks 10 and 12 unless they are held.
  Mirror(base, base == FL ? FR : FL, FULL);
}

void FrontRelease(int base, int position) {
  auto r = [base](int p) { return base + p; };
  const int otherFull = (base == FL ? FR : FL) + FULL;
  // Allowed by Set because it is the rule role.
  Set(r(position), SPK_FREE);
  switch (position) {
    case TW:
      // The midrange tweeter returns only when no midrange, tweeter or midrange woofer is held on
      // either side.
      if (PairFree(MID) && PairFree(TW) && PairFree(MWF)) Set(r(MTW), SPK_FREE);
      break;
    case MID:
      // The midrange tweeter and woofer need both sides' tweeters (woofers)
      // free too, or a side that holds one would see its partner offered.
      if (PairFree(MID)) {
        if (S(r(TW)) == SPK_FREE && PairFree(TW)) Set(r(MTW), SPK_FREE);
        if (S(r(WF)) == SPK_FREE && PairFree(WF)) Set(r(MWF), SPK_FREE);
      }
      break;
    case WF:
      if (PairFree(MID) && PairFree(WF) && PairFree(MTW)) Set(r(MWF), SPK_FREE);
      break;
    case MTW:
      // Tweeter and midrange reopen only when neither side holds a midrange tweeter.
      if (PairFree(MTW)) {
        Set(r(TW), SPK_FREE);
        Set(r(MID), SPK_FREE);
      }
      if (PairFree(MTW) && PairFree(WF)) Set(r(MWF), SPK_FREE);
      break;
    case MWF:
      if (PairFree(MWF)) {
        Set(r(MID), SPK_FREE);
        Set(r(WF), SPK_FREE);
      }
      if (PairFree(MWF) && PairFree(TW)) Set(r(MTW), SPK_FREE);
      break;
    case FULL:
      // While the other side's full is held, the split roles stay blocked.
      if (!Taken(otherFull))
        for (int p = TW; p <= MWF; ++p) Set(r(p), SPK_FREE);
      break;
  }
  // After a split-role release, full reopens only when no split role is held on either side.
  if (position != FULL) Set(r(FULL), FrontNone() ? SPK_FREE : SPK_BLOCKED);
  Mirror(base, base == FL ? FR : FL, FULL);
}

void RearTake(int base, int position) {
  auto r = [base](int p) { return base + p; };
  S(r(position)) = SPK_TAKEN;
  // Rear tweeter and woofer can share a side and block full; full blocks both.
  if (position == REAR_TW || position == REAR_WF) {
    FreeOrTaken(r(position == REAR_TW ? REAR_WF : REAR_TW));
    Set(r(REAR_FULL), SPK_BLOCKED);
  } else {
    Set(r(REAR_TW), SPK_BLOCKED);
    Set(r(REAR_WF), SPK_BLOCKED);
  }
  Mirror(base, base == RL ? RR : RL, REAR_FULL);
}

void RearRelease(int base, int position) {
  auto r = [base](int p) { return base + p; };
  const int otherFull = (base == RL ? RR : RL) + REAR_FULL;
  Set(r(position), SPK_FREE);
  if (position == REAR_TW || position == REAR_WF) {
    // Full reopens only when no rear tweeter or woofer is held on either side.
    Set(r(REAR_FULL), RearNone() ? SPK_FREE : SPK_BLOCKED);
  } else if (!Taken(otherFull)) {
    Set(r(REAR_TW), SPK_FREE);
    Set(r(REAR_WF), SPK_FREE);
  }
  Mirror(base, base == RL ? RR : RL, REAR_FULL);
}

// Centre and subwoofers: two single roles and a full role that excludes them.
void TripleTake(int first, int role) {
  // No mirroring here: roles 22 and 23 sit inside one triple.
  const int a = first, b = first + 1, full = first + 2;
  S(role) = SPK_TAKEN;
  if (role == full) {
    Set(a, SPK_BLOCKED);
    Set(b, SPK_BLOCKED);
  } else {
    FreeOrTaken(role == a ? b : a);
    Set(full, SPK_BLOCKED);
  }
}

void TripleRelease(int first, int role) {
  const int a = first, b = first + 1, full = first + 2;
  // Releasing full frees all three, though Set keeps any role another output holds.
  if (role == full) {
    Set(a, SPK_FREE);
    Set(b, SPK_FREE);
    Set(full, SPK_FREE);
  } else {
    Set(role, SPK_FREE);
    // Full reopens only when the other single role is not held.
    Set(full, Taken(role == a ? b : a) ? SPK_BLOCKED : SPK_FREE);
  }
}

// Role 0 stays taken while some other output still has no role.
bool OtherOutputHasNoRole(int output) {
  for (int i = 0; i < OUT_CHANNEL_COUNT; ++i)
    if (i != output && SpkRoleOf(i) == SPK_ROLE_NONE) return true;
  return false;
}

// Lets one Take or Release change its own role's state; the destructor restores -1 on return.
struct RuleScope {
  explicit RuleScope(int role) { g_nRuleRole = role; }
  ~RuleScope() { g_nRuleRole = -1; }
};

}  // namespace

BOOL IsValidRole(int role) { return role >= 0 && role < SPK_ROLE_COUNT; }

// E.g. 3 gives 9 and 14 gives 17; roles 0, 19-21 and 24 have no mirror.
int SpkRoleMirror(int role) {
  if (role >= 1 && role <= 6) return role + 6;
  if (role >= 7 && role <= 12) return role - 6;
  if (role >= 13 && role <= 15) return role + 3;
  if (role >= 16 && role <= 18) return role - 3;
  if (role == 22) return 23;
  if (role == 23) return 22;
  return -1;
}

int SpkRoleSideOfRole(int role) {
  if ((role >= 1 && role <= 6) || (role >= 13 && role <= 15) || role == 22) return 0;
  if ((role >= 7 && role <= 12) || (role >= 16 && role <= 18) || role == 23) return 1;
  return -1;
}

const char* SpkRoleTextEn(int role) { return IsValidRole(role) ? kRoleTextEn[role] : ""; }
const char* SpkRoleTextCn(int role) { return IsValidRole(role) ? kRoleTextCn[role] : ""; }
std::string SpkRoleText(int role) { return LangText(Zh(SpkRoleTextCn(role)), En(SpkRoleTextEn(role))); }

int SpkRoleOf(int output) {
  if (output < 0 || output >= OUT_CHANNEL_COUNT) return SPK_ROLE_NONE;
  // Reads the byte unchecked; a byte above 24 from a load stays until SpkRoleSanitize.
  return g_SpkRoleState[SPK_ROLE_BYTES + output];
}

void SpkRoleSetOutput(int output, int role) {
  if (output < 0 || output >= OUT_CHANNEL_COUNT || !IsValidRole(role)) return;
  g_SpkRoleState[SPK_ROLE_BYTES + output] = static_cast<BYTE>(role);
}

void SpkRoleLoadFromSysData() {
  std::memcpy(g_SpkRoleState + SPK_ROLE_BYTES, g_SysData + SYS_OUT_ROLES, OUT_CHANNEL_COUNT);
}

void SpkRoleStoreToSysData() {
  std::memcpy(g_SysData + SYS_OUT_ROLES, g_SpkRoleState + SPK_ROLE_BYTES, OUT_CHANNEL_COUNT);
}

// Also fills role bytes 26-33 with SPK_FREE; SpkRoleLoadFromSysData overwrites them.
void SpkRoleResetStates() { std::memset(g_SpkRoleState, SPK_FREE, SPK_ROLE_STATE_SIZE); }

void SpkRoleTake(int role, int /*output*/) {
  if (!IsValidRole(role)) return;
  RuleScope scope(role);
  // Roles 7-12 become positions 1-6 on the right side, e.g. 11 gives 5; the rear roles shift the
  // same way from bases 12 and 15.
  if (role == SPK_ROLE_NONE)
    S(0) = SPK_TAKEN;
  else if (role <= 6)
    FrontTake(FL, role);
  else if (role <= 12)
    FrontTake(FR, role - FR);
  else if (role <= 15)
    RearTake(RL, role - RL);
  else if (role <= 18)
    RearTake(RR, role - RR);
  else if (role <= 21)
    TripleTake(CENTER, role);
  else
    TripleTake(SUB, role);
}

void SpkRoleRelease(int role, int output) {
  if (!IsValidRole(role)) return;
  RuleScope scope(role);
  if (role == SPK_ROLE_NONE)
    S(0) = OtherOutputHasNoRole(output) ? SPK_TAKEN : SPK_FREE;
  else if (role <= 6)
    FrontRelease(FL, role);
  else if (role <= 12)
    FrontRelease(FR, role - FR);
  else if (role <= 15)
    RearRelease(RL, role - RL);
  else if (role <= 18)
    RearRelease(RR, role - RR);
  else if (role <= 21)
    TripleRelease(CENTER, role);
  else
    TripleRelease(SUB, role);
}

void SpkRoleApplyAll() {
  // Each take keeps, through Set, the roles earlier outputs hold.
  for (int i = 0; i < OUT_CHANNEL_COUNT; ++i) SpkRoleTake(SpkRoleOf(i), i);
}

BOOL SpkRoleSanitize() {
  BOOL changed = FALSE;
  for (int i = 0; i < OUT_CHANNEL_COUNT; ++i) {
    if (!IsValidRole(g_SpkRoleState[SPK_ROLE_BYTES + i])) {
      g_SpkRoleState[SPK_ROLE_BYTES + i] = SPK_ROLE_NONE;
      changed = TRUE;
    }
  }
  return changed;
}

BOOL SpkRoleRemoveDuplicates() {
  // A role byte outside 0-24 is dropped as well: it would index the tables.
  BOOL changed = SpkRoleSanitize();
  // The first output with a role keeps it and later ones get 0, e.g. roles {3, 1, 3} become {3, 1,
  // 0}.
  for (int i = 0; i < OUT_CHANNEL_COUNT - 1; ++i) {
    int role = SpkRoleOf(i);
    if (role == SPK_ROLE_NONE) continue;
    for (int j = i + 1; j < OUT_CHANNEL_COUNT; ++j) {
      if (SpkRoleOf(j) == role) {
        SpkRoleSetOutput(j, SPK_ROLE_NONE);
        changed = TRUE;
      }
    }
  }
  return changed;
}

BOOL SpkRoleReloadFromSysData() {
  SpkRoleResetStates();
  SpkRoleLoadFromSysData();
  // With nothing dropped, g_SysData already matches the role bytes.
  if (!SpkRoleRemoveDuplicates()) return FALSE;
  SpkRoleStoreToSysData();
  return TRUE;
}

BOOL SpkRoleAnyAssigned() {
  for (int i = 0; i < OUT_CHANNEL_COUNT; ++i)
    if (SpkRoleOf(i) != SPK_ROLE_NONE) return TRUE;
  return FALSE;
}

int SpkRoleGetSide(int output) {
  if (output < 0 || output >= OUT_CHANNEL_COUNT) return -1;
  return SpkRoleSideOfRole(SpkRoleOf(output));
}

namespace {
// Pairs each output with the first later output holding its mirror role, e.g. roles 1 and 7 on
// outputs 0 and 3 give {0, 3}. Pairs beyond four are not stored, yet found is still TRUE.
BOOL FindPairsInto(SpkPair (&pairs)[SPK_PAIR_COUNT]) {
  for (auto& pair : pairs) pair.used = 0;
  BOOL found = FALSE;
  for (int i = 0; i < OUT_CHANNEL_COUNT - 1; ++i) {
    int mirror = SpkRoleMirror(SpkRoleOf(i));
    if (mirror < 0) continue;
    for (int j = i + 1; j < OUT_CHANNEL_COUNT; ++j) {
      if (SpkRoleOf(j) != mirror) continue;
      for (auto& pair : pairs) {
        if (pair.used) continue;
        pair = SpkPair{i, j, 1};
        break;
      }
      found = TRUE;
      break;
    }
  }
  return found;
}
}  // namespace

BOOL SpkRoleFindPairs() { return FindPairsInto(g_SpkRolePairs); }

BOOL SpkRoleFindLRPairs() {
  BOOL found = FindPairsInto(g_SpkLRPairs);
  for (auto& pair : g_SpkLRPairs) {
    // The left output goes first, judged by the first output's side.
    if (pair.used && SpkRoleGetSide(pair.first) == 1) std::swap(pair.first, pair.second);
  }
  return found;
}

namespace {
// Same groups as CSpeakerGroupTable::Rebuild except the subwoofers; 0 means no group.
int SubGroupOf(int role) {
  if (role >= 1 && role <= 5) return 1;
  if (role >= 7 && role <= 11) return 2;
  if (role == 13 || role == 14) return 3;
  if (role == 16 || role == 17) return 4;
  if (role == 19 || role == 20) return 5;
  return 0;
}
}  // namespace

BOOL SpkRoleIsSameGroup(int output, int other) {
  int group = SubGroupOf(SpkRoleOf(output));
  // An output with no group is never in the same group as another.
  if (output < 0 || output >= OUT_CHANNEL_COUNT || group == 0) return FALSE;
  if (other < 0 || other >= OUT_CHANNEL_COUNT) return FALSE;
  return SubGroupOf(SpkRoleOf(other)) == group;
}

BOOL IsOutputLinked(int output) {
  if (output < 0 || output >= OUT_CHANNEL_COUNT) return FALSE;
  // Linked when any other output shares its g_nOutLinkGroup value.
  for (int i = 0; i < OUT_CHANNEL_COUNT; ++i)
    if (i != output && g_nOutLinkGroup[i] == g_nOutLinkGroup[output]) return TRUE;
  return FALSE;
}

BOOL SpkRoleIsOutputLinked(int output) { return IsOutputLinked(output); }

BOOL SpkRoleAssign(int output, int role) {
  if (output < 0 || output >= OUT_CHANNEL_COUNT || !IsValidRole(role)) return FALSE;
  // Runs while the byte still holds the old role, so the old group reopens before the new rule
  // runs.
  SpkRoleRelease(SpkRoleOf(output), output);
  SpkRoleSetOutput(output, role);
  SpkRoleTake(role, output);
  // Keeps g_SysData in step for this one output.
  g_SysData[SYS_OUT_ROLES + output] = static_cast<BYTE>(role);
  return TRUE;
}
