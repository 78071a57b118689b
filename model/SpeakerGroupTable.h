// Outputs sorted into speaker groups by role, for linked editing on the pages.
#pragma once

#include <functional>

constexpr int SPK_GROUP_TABLE_SIZE = 62;

class CSpeakerGroupTable {
public:
  // Offsets of the group blocks inside the 62 ints.
  static constexpr int CENTER_STATE = 0, CENTER_MEMBERS = 1;
  static constexpr int FRONT_LEFT_STATE = 9, FRONT_LEFT_KIND = 10, FRONT_LEFT_ROLES = 11, FRONT_LEFT_MEMBERS = 14;
  static constexpr int FRONT_RIGHT_STATE = 22, FRONT_RIGHT_KIND = 23, FRONT_RIGHT_ROLES = 24, FRONT_RIGHT_MEMBERS = 27;
  static constexpr int REAR_LEFT_STATE = 35, REAR_LEFT_MEMBERS = 36;
  static constexpr int REAR_RIGHT_STATE = 44, REAR_RIGHT_MEMBERS = 45;
  static constexpr int SUB_STATE = 53, SUB_MEMBERS = 54;

  CSpeakerGroupTable() { Reset(); }

  void Reset();
  // Sorts outputs 1-8 into the groups from their role bytes. The optional
  // callback runs at the end (a page hides a window there).
  void Rebuild(const std::function<void()>& toHide = nullptr);
  void SetGroupState();
  void SetFrontLeftKind();
  void SetFrontRightKind();

  int& operator[](int i) { return m_anData[i]; }
  int operator[](int i) const { return m_anData[i]; }
  int Get(int i) const { return (i >= 0 && i < SPK_GROUP_TABLE_SIZE) ? m_anData[i] : -1; }
  // Member entries hold the output index 0-7 of a member, -1 otherwise.
  bool IsMember(int membersOffset, int output) const;
  int MemberCount(int membersOffset) const;
  // State offset of the group that holds an output, -1 when none.
  int GroupStateOf(int output) const;

private:
  int FrontKind(int membersOffset, int rolesOffset, int tweeterRole, int wooferRole) const;

  int m_anData[SPK_GROUP_TABLE_SIZE];
};

extern CSpeakerGroupTable g_SpkGroupTable;
