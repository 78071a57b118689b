// Speaker roles of the outputs and the rules that decide which roles stay
// selectable. UI thread only.
#pragma once

#include "platform/WinTypes.h"

#include <string>

constexpr int SPK_ROLE_NONE = 0;
constexpr int SPK_ROLE_COUNT = 25;  // roles 0-24
constexpr int SPK_ROLE_STATE_SIZE = 34;
constexpr int SPK_ROLE_BYTES = 26;  // bytes 26-33: role of outputs 1-8

// States in g_SpkRoleState bytes 0-24.
constexpr BYTE SPK_BLOCKED = 1;
constexpr BYTE SPK_TAKEN = 2;
constexpr BYTE SPK_FREE = 3;

// Role menus: command id = SPK_ROLE_MENU_BASE + role.
constexpr int SPK_ROLE_MENU_BASE = 4100;
constexpr int SPK_ROLE_MENU_CN = 106;
constexpr int SPK_ROLE_MENU_EN = 107;

struct SpkPair {
  int first = 0;  // output index 0-7
  int second = 0;
  int used = 0;
};
constexpr int SPK_PAIR_COUNT = 4;

extern BYTE g_SpkRoleState[SPK_ROLE_STATE_SIZE];
extern BYTE g_SpkRoleStateDefault[SPK_ROLE_STATE_SIZE];  // after the start-up defaults
extern SpkPair g_SpkRolePairs[SPK_PAIR_COUNT];
extern SpkPair g_SpkLRPairs[SPK_PAIR_COUNT];

BOOL IsValidRole(int role);
int SpkRoleMirror(int role);        // left <-> right role, -1 when none
int SpkRoleSideOfRole(int role);    // 0 left, 1 right, -1 none
std::string SpkRoleText(int role);  // menu text of the current language, "" when out of range
const char* SpkRoleTextEn(int role);
const char* SpkRoleTextCn(int role);

// Role bytes 26-33 (output index 0-7).
int SpkRoleOf(int output);
void SpkRoleSetOutput(int output, int role);
// Role bytes <-> g_SysData bytes 16-23.
void SpkRoleLoadFromSysData();
void SpkRoleStoreToSysData();

void SpkRoleResetStates();
void SpkRoleTake(int role, int output);
void SpkRoleRelease(int role, int output);
void SpkRoleApplyAll();
BOOL SpkRoleRemoveDuplicates();
BOOL SpkRoleAnyAssigned();
int SpkRoleGetSide(int output);
BOOL SpkRoleFindPairs();
BOOL SpkRoleFindLRPairs();
BOOL SpkRoleIsSameGroup(int output, int other);
BOOL IsOutputLinked(int output);
BOOL SpkRoleIsOutputLinked(int output);

// Role bytes outside 0-24 (from a device or a file) become 0; TRUE when any did.
BOOL SpkRoleSanitize();

// Roles from the device or a file: reset the states, load the role bytes
// from g_SysData and drop duplicates and bad roles, copying the result back
// into g_SysData. TRUE when something was dropped (the device then needs
// block 6 again). The caller sets the speaker types, then SpkRoleApplyAll.
BOOL SpkRoleReloadFromSysData();

// The user gives an output a new role: release the old, store, take the new,
// and copy it into g_SysData. Out-of-range roles or outputs change nothing
// and give FALSE.
BOOL SpkRoleAssign(int output, int role);
