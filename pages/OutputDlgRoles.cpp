// The output page's speaker roles and what hangs on them: a role chosen on
// a strip (the role rules, the diagram, the output's default crossover, the
// output map and crossover to the device, the speaker groups), the output
// map's reset, load and save, the map lock, the L/R link and the paste of a
// whole output. No two outputs ever hold one role.
#include "pages/OutputDlg.h"
#include "pages/PageDoor.h"

#include "model/DataDefine.h"
#include "model/KTV_Data.h"
#include "model/IShellServices.h"
#include "model/KTV_OutData.h"
#include "model/ShellGlobals.h"
#include "model/SystemBytes.h"
#include "model/SpeakerGroupTable.h"
#include "model/SpeakerRoles.h"
#include "pages/All_Link_Dlg.h"
#include "platform/Messages.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "protocol/SystemLayout.h"
#include "shell/QRB517App.h"
#include "shell/ReMap_Dlg.h"
#include "shell/SharedObjects.h"
#include "platform/qt/WindowStyles.h"
#include "model/LangText.h"

#include <algorithm>

using namespace OutputDlgIds;

namespace {

// The first output 0-7 holding a role; -1 when none does.
int FirstOutputWithRole() {
  for (int o = 0; o < OUT_CHANNEL_COUNT; ++o) {
    if (SpkRoleOf(o) != SPK_ROLE_NONE) return o;
  }
  return -1;
}

bool HeldByAnother(int role, int output) {
  if (role == SPK_ROLE_NONE) return false;
  for (int o = 0; o < OUT_CHANNEL_COUNT; ++o) {
    if (o != output && SpkRoleOf(o) == role) return true;
  }
  return false;
}

}  // namespace

// ---- A role from a strip -------------------------------------------------------------------

LRESULT COutputDlg::OnStripRole(WPARAM wParam, LPARAM lParam) {
  const int output = static_cast<int>(wParam);
  const int role = static_cast<int>(lParam);
  if (output < 0 || output >= OUT_CHANNEL_COUNT || !IsValidRole(role)) return 0;
  // A role another output holds is never taken twice, whoever asks.
  if (role == SpkRoleOf(output) || HeldByAnother(role, output)) return 0;
  const std::optional<CDoorPass> pass = AskPageDoor(m_pServices, UserSend::OutputRouting);
  if (IsRefused(pass)) {
    m_strips[output].RefreshRoleText();
    return 0;
  }
  const int old = SpkRoleOf(output);
  SpkRoleRelease(old, output);
  m_diagram.RemoveRole(old, output);
  SpkRoleSetOutput(output, role);
  m_diagram.PlaceRole(role, output == g_nCurOutCh, output);
  SpkRoleTake(role, 0);
  m_strips[output].RefreshRoleText();
  SetSysByte(SYS_OUT_ROLES + output, static_cast<BYTE>(role));
  if (pass) m_pServices->SendOutputRouting(*pass, output, FALSE);
  if (output == g_nCurOutCh) RefreshCutFilters();
  RebuildGroups();
  m_graph.Redraw(-1);
  return 0;
}

// The cut-filter controls of the current output as the model holds them now.
void COutputDlg::RefreshCutFilters() {
  if (!m_pOutData) return;
  LoadCutFilter(true);
  LoadCutFilter(false);
  UpdateGainThumbs();
  m_graph.Redraw(-1);
}

// After the roles changed: the speaker groups again, every one unlinked.
void COutputDlg::RebuildGroups() {
  g_SpkGroupTable.Rebuild([this] { m_groupMark.ShowWindow(SW_HIDE); });
  m_diagram.RefreshAfterRebuild();
}

// Every output's role released and off the diagram.
void COutputDlg::ClearDiagram() {
  for (int o = 0; o < OUT_CHANNEL_COUNT; ++o) {
    const int role = SpkRoleOf(o);
    SpkRoleRelease(role, o);
    m_diagram.RemoveRole(role, o);
    m_diagram.PlaceRole(SPK_ROLE_NONE, o == g_nCurOutCh, o);
  }
}

// Every output takes its role in `roles` (with its crossover, when given:
// a tweeter's raised to its floor, which the page then shows and the device
// gets), after the diagram was cleared; the whole map goes to the device and the
// map ends unlocked. The sync pass waits meanwhile, so no new crossover
// reaches the device twice. The link's door is asked first, outside the
// lock (a refusal shows a box), and a refusal changes nothing.
void COutputDlg::ApplyMapRoles(const std::array<int, OUT_CHANNEL_COUNT>& roles, const CrossoverRecord* xovers) {
  const std::optional<CDoorPass> pass = AskPageDoor(m_pServices, UserSend::OutputRouting);
  if (IsRefused(pass)) return;
  {
    CCriticalSectionGuard guard(g_csSendQueue);
    SetMapRoles(roles, xovers);
    if (pass) m_pServices->SendOutputRouting(*pass, 0, TRUE);
  }
  if (g_bMapLock) SetMapLock(false);
}

void COutputDlg::SetMapRoles(const std::array<int, OUT_CHANNEL_COUNT>& roles, const CrossoverRecord* xovers) {
  ClearDiagram();
  for (int o = 0; o < OUT_CHANNEL_COUNT; ++o) {
    const int role = IsValidRole(roles[o]) ? roles[o] : SPK_ROLE_NONE;
    SpkRoleSetOutput(o, role);
    m_diagram.PlaceRole(role, o == g_nCurOutCh, o);
    SpkRoleTake(role, 0);
    m_strips[o].RefreshRoleText();
    if (CKTV_OutData* out = m_pKTVData ? m_pKTVData->GetOutData(o) : nullptr) {
      out->SetSpeakerType(role);
      if (xovers) out->SetSpeakerTypeCrossover(role, xovers[o]);
    }
    SetSysByte(SYS_OUT_ROLES + o, static_cast<BYTE>(role));
  }
  RefreshCutFilters();
  RebuildGroups();
}

// ---- The output map ------------------------------------------------------------------------------

void COutputDlg::OnResetMap() {
  CReMap_Dlg question(this);
  question.DoModal();
  const int answer = question.GetResult();
  if (answer != CReMap_Dlg::RESULT_EMPTY && answer != CReMap_Dlg::RESULT_DEFAULT) return;
  std::array<int, OUT_CHANNEL_COUNT> roles{};
  if (answer == CReMap_Dlg::RESULT_DEFAULT) {
    for (int o = 0; o < OUT_CHANNEL_COUNT; ++o) roles[o] = g_SpkRoleStateDefault[SPK_ROLE_BYTES + o];
  }
  ApplyMapRoles(roles, nullptr);
}

// The file is read first and changes nothing; the door is asked as the map
// is applied, against the link as it is once the dialog has closed.
void COutputDlg::OnLoadMap() {
  if (!m_pServices) return;
  const std::optional<OutputMapContent> map = m_pServices->ReadOutputMapFile();
  if (!map) return;
  // A role the file gives twice stays with the first output that has it, as roles from the device do.
  std::array<int, OUT_CHANNEL_COUNT> roles{};
  for (int o = 0; o < OUT_CHANNEL_COUNT; ++o) {
    const int role = map->roles[static_cast<size_t>(o)];
    const bool repeated = std::find(roles.begin(), roles.begin() + o, role) != roles.begin() + o;
    roles[o] = repeated ? SPK_ROLE_NONE : role;
  }
  ApplyMapRoles(roles, map->xover.data());
}

void COutputDlg::OnSaveMap() {
  if (m_pServices) m_pServices->SaveOutputMapFile();
}

// ---- The map lock ------------------------------------------------------------------------------------

int COutputDlg::AskBox(const std::string& text, UINT type) const { return AppMessageBox(text, type, LangPromptCode()); }

void COutputDlg::OnMapLock() {
  const bool locked = g_bMapLock != 0;
  int answer = IDNO;
  if (locked) {
    answer = AskBox(LangText(Zh("是否解锁输出配置?"), En("Whether unlocked output map?")), MB_YESNO);
  } else if (!SpkRoleAnyAssigned()) {
    AskBox(LangText(Zh("所有输出配置为空，输出配置不能锁定。"),
                    En("All output map is empty, the output map could not be locked.")),
           MB_OK);
    m_mapLock.SetCheck(FALSE);
    return;
  } else {
    answer = AskBox(LangText(Zh("是否锁定输出配置?"), En("Whether locking output map?")), MB_YESNO);
  }
  m_mapLock.SetCheck(g_bMapLock ? TRUE : FALSE);
  if (answer != IDYES) return;
  if (!locked && !SpkRoleAnyAssigned()) {
    AskBox(LangText(Zh("所有输出配置为空!"), En("All output map is null!")), MB_OK);
    return;
  }
  SetMapLock(!locked);
}

void COutputDlg::SetMapLock(bool locked) {
  g_bMapLock = locked ? 1 : 0;
  m_mapLock.SetCheck(locked ? TRUE : FALSE);
  ApplyMapLock();
}

void COutputDlg::ApplyMapLock() {
  m_mapLock.SetCheck(g_bMapLock ? TRUE : FALSE);
  if (g_bMapLock) {
    for (COutRoute_Dlg& strip : m_strips) strip.EnableStrip(FALSE);
    const int first = FirstOutputWithRole();
    if (SpkRoleOf(g_nCurOutCh) == SPK_ROLE_NONE && first >= 0) SelectChannel(static_cast<WPARAM>(first), 0);
    return;
  }
  for (COutRoute_Dlg& strip : m_strips) strip.EnableStrip(TRUE);
  if (m_pServices) m_pServices->RefreshOutputChannel();
}

void COutputDlg::CheckMapLock() {
  if (!g_bMapLock) return;
  if (!SpkRoleAnyAssigned()) {
    SetMapLock(false);
    return;
  }
  const int first = FirstOutputWithRole();
  if (SpkRoleOf(g_nCurOutCh) == SPK_ROLE_NONE && first >= 0) SelectChannel(static_cast<WPARAM>(first), 0);
}

// ---- The L/R link ---------------------------------------------------------------------------------------

void COutputDlg::OnLinkLR() {
  if (g_bLinkLR) {
    m_linkLR.SetCheck(FALSE);
    g_bLinkLR = 0;
    if (m_pServices) m_pServices->RefreshOutputChannel();
    return;
  }
  m_linkLR.SetCheck(FALSE);
  if (!SpkRoleFindPairs()) {
    AppMessageBox(LangText(Zh("没有左右通道可以联调!"), En("No link L&R output !")), MB_OK, LangPromptCode());
    return;
  }
  CAll_Link_Dlg question(this);
  if (question.DoModal() != IDOK) return;
  const std::optional<CDoorPass> pass = AskPageDoor(m_pServices, UserSend::LinkCopy);
  if (IsRefused(pass)) return;
  if (!g_bMapLock) SetMapLock(true);
  if (SpkRoleFindLRPairs() && pass) {
    if (m_pServices->ApplyLinkLR(*pass, question.GetRadioIndex())) RefreshChannel();
  }
  g_bLinkLR = 1;
  m_linkLR.SetCheck(TRUE);
  SetLinkedHighlights(g_nCurOutCh);
  RefreshStrips();
}

void COutputDlg::OnLinksReset() {
  m_linkLR.SetCheck(g_bLinkLR ? TRUE : FALSE);
  m_graph.Redraw(-1);
}

// ---- Paste ------------------------------------------------------------------------------------------------

LRESULT COutputDlg::OnStripPaste(WPARAM source, LPARAM target) {
  const int from = static_cast<int>(source);
  const int to = static_cast<int>(target);
  if (from < 0 || from >= OUT_CHANNEL_COUNT || to < 0 || to >= OUT_CHANNEL_COUNT || from == to) return 0;
  const std::optional<CDoorPass> pass = AskPageDoor(m_pServices, UserSend::Paste);
  if (IsRefused(pass)) return 0;
  if (pass) m_pServices->PasteOutputChannel(*pass, from, to);
  RefreshChannel();
  return 0;
}

// ---- The map buttons' set-up and language -------------------------------------------------------------------

void COutputDlg::InitMapButtons() {
  m_mapLock.SetBitmaps(IDB_MAP_LOCK_EN, IDB_MAP_LOCK_HOVER_EN, IDB_MAP_LOCK_PRESSED_EN, IDB_MAP_LOCK_PRESSED_EN,
                       IDB_MAP_LOCK_PRESSED_EN, IDB_MAP_LOCK_PRESSED_EN);
  m_linkLR.SetBitmaps(IDB_LINK_LR_EN, IDB_LINK_LR_HOVER_EN, IDB_LINK_LR_PRESSED_EN, IDB_LINK_LR_PRESSED_EN,
                      IDB_LINK_LR_PRESSED_EN, IDB_LINK_LR_PRESSED_EN);
  for (CBitButton& mark : m_linkMarks) mark.SetDisabledBitmaps(IDB_LINK_MARK, IDB_LINK_MARK);
  m_groupMark.SetDisabledBitmaps(IDB_GRAPH_LINK, IDB_GRAPH_LINK);
}

namespace {

// The map buttons' images in one language.
struct MapImages {
  UINT lock, lockHover, lockPressed, locked, lockedHover;
  UINT link, linkHover, linkPressed, linkOn, linkOnHover;
  UINT reset, resetHover, load, save;
};

constexpr MapImages kMapImagesEn = {
    IDB_MAP_LOCK_EN,  IDB_MAP_LOCK_HOVER_EN,  IDB_MAP_LOCK_PRESSED_EN, IDB_MAP_LOCKED_EN, IDB_MAP_LOCKED_HOVER_EN,
    IDB_LINK_LR_EN,   IDB_LINK_LR_HOVER_EN,   IDB_LINK_LR_PRESSED_EN,  IDB_LINK_LR_ON_EN, IDB_LINK_LR_ON_HOVER_EN,
    IDB_MAP_RESET_EN, IDB_MAP_RESET_HOVER_EN, IDB_MAP_LOAD_EN,         IDB_MAP_SAVE_EN};
constexpr MapImages kMapImagesCn = {
    IDB_MAP_LOCK_CN,  IDB_MAP_LOCK_HOVER_CN,  IDB_MAP_LOCK_PRESSED_CN, IDB_MAP_LOCKED_CN, IDB_MAP_LOCKED_HOVER_CN,
    IDB_LINK_LR_CN,   IDB_LINK_LR_HOVER_CN,   IDB_LINK_LR_PRESSED_CN,  IDB_LINK_LR_ON_CN, IDB_LINK_LR_ON_HOVER_CN,
    IDB_MAP_RESET_CN, IDB_MAP_RESET_HOVER_CN, IDB_MAP_LOAD_CN,         IDB_MAP_SAVE_CN};

}  // namespace

void COutputDlg::SetMapImages(bool chinese) {
  const MapImages& i = chinese ? kMapImagesCn : kMapImagesEn;
  m_mapLock.SetBitmaps(i.lock, i.lockHover, i.lockPressed, i.locked, i.lockedHover, i.lockedHover);
  m_linkLR.SetBitmaps(i.link, i.linkHover, i.linkPressed, i.linkOn, i.linkOnHover, i.linkOnHover);
  m_mapReset.SetBitmaps(i.reset, i.resetHover, i.resetHover);
  m_mapLoad.SetBitmaps(i.load, i.load + 1, i.load + 2);
  m_mapSave.SetBitmaps(i.save, i.save + 1, i.save + 2);
}
