// An output strip of the output page (template 110): one output's speaker
// role, on/off, phase and level (field, spin and fader) and a selector that
// makes it the page's current output. The page makes eight and shows the
// first six along its bottom edge.
//
// The strip edits its own output in the model (the setters stamp it for the
// sync pass), each edit let in by the page first (the link's door; refused,
// the strip shows the output as it is), and asks the page for the rest:
// another current output (WM_STRIP_SELECT), another role (WM_STRIP_ROLE: the
// role menu offers only what the role rules leave free for this output), and
// a paste of a whole output onto it (WM_STRIP_PASTE, after its question;
// refused for an output that is linked to another). Copy and Paste come from
// its right-click menu (171) and from Ctrl+C and Ctrl+V.
#pragma once

#include "controls/BitButton.h"
#include "controls/BitmapSlider.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "model/SpeakerRoles.h"
#include "pages/IOutputStripHost.h"
#include "platform/qt/DialogWindow.h"

#include <memory>
#include <string>

class CKTV_Data;
class CKTV_OutData;
class QMenu;

class COutRoute_Dlg : public CDialogWindow {
public:
  static constexpr int IDD = 110;
  static constexpr int IDC_SELECT = 2815;
  static constexpr int IDC_ROLE = 2636;
  static constexpr int IDC_ON = 1001;
  static constexpr int IDC_PHASE = 4001;
  static constexpr int IDC_LEVEL_EDIT = 4002;
  static constexpr int IDC_LEVEL_SPIN = 4003;
  static constexpr int IDC_FADER = 4005;
  // The copy menu and its items.
  static constexpr int IDR_COPY_MENU = 171;
  static constexpr int ID_COPY = 200;
  static constexpr int ID_PASTE = 201;
  // Ctrl+C from the strip to itself.
  static constexpr UINT WM_STRIP_COPY = WM_USER + 204;
  static constexpr int LEVEL_MAX = 600;  // 0 dB; 0 is OFF

  COutRoute_Dlg();
  ~COutRoute_Dlg() override;

  // Created from the template as a child of the page; hidden until shown.
  BOOL Create(IOutputStripHost* host, int output);
  void SetKTVData(CKTV_Data* data) { m_pData = data; }
  int GetIndex() const { return m_nIndex; }

  // ---- What the page gives and asks -------------------------------------------
  void SetBackgroundBitmaps(UINT normal, UINT hover, UINT ignored, UINT selected);
  void SetDisabledBitmap(UINT id) { m_nDisabledBitmap = id; }
  void SetNameBitmaps(UINT first, UINT second);
  int GetWidth() const;
  int GetHeight() const;
  void RefreshFromModel();
  void RefreshLevel();
  void RefreshPhase();
  void RefreshOn();
  // The role button's caption: the role's name in the language in force.
  void RefreshRoleText();
  void SetLanguage();
  void SetSelected(BOOL selected);
  BOOL IsSelected() const { return m_bSelected ? TRUE : FALSE; }
  // The map lock: without a role the whole strip follows; with one, only its role button.
  virtual void EnableStrip(BOOL enable);

  // ---- What the strip shows (tests read it) ---------------------------------------------
  CBitButton& SelectButton() { return m_select; }
  CBitButton& RoleButton() { return m_role; }
  CBitButton& OnButton() { return m_on; }
  CBitButton& PhaseButton() { return m_phase; }
  CNumEdit& LevelEdit() { return m_level; }
  CNumSpin& LevelSpin() { return m_levelSpin; }
  CBitmapSlider& Fader() { return m_fader; }
  // The background the strip paints now.
  UINT CurrentBackground() const;
  // The role states the last role menu was built from (34 bytes).
  const BYTE* RoleSnapshot() const { return m_roleSnapshot; }
  // The role's name as a strip shows it (string 6200+role, or 6300+role in Chinese).
  static std::string RoleName(int role);

  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  bool OnCommand(int id, UINT code) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
  void DoDataExchange() override;
  BOOL OnInitDialog() override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

private:
  CKTV_OutData* Output() const;
  // The page lets an edit of the output in (no page: always).
  bool MayEdit();
  void PostToHost(UINT msg, WPARAM wParam, LPARAM lParam);
  void OnSelect();
  void OnOnOff();
  void OnPhase();
  void OnLevel();
  void OnFader(bool released);
  void ApplyLevel(int level);
  void OnRoleButton();
  void TakeRoleSnapshot();
  void SetRoleMenuStates(QMenu& menu);
  void OnRoleItem(int role);
  void OnRButtonDown(const QPoint& at);
  void OnCopy();
  void OnPaste(bool selectStep);
  bool AskCopy(int source);
  void SetPhaseImages();

  IOutputStripHost* m_pHost = nullptr;
  CKTV_Data* m_pData = nullptr;
  int m_nIndex = 0;
  bool m_bSelected = false;
  UINT m_nNormalBitmap = 0;
  UINT m_nHoverBitmap = 0;
  UINT m_nSelectedBitmap = 0;
  UINT m_nDisabledBitmap = 0;
  UINT m_anNameBitmaps[2] = {};
  BYTE m_roleSnapshot[SPK_ROLE_STATE_SIZE] = {};
  std::unique_ptr<QMenu> m_copyMenu;

  CBitButton m_select;
  CBitButton m_role;
  CBitButton m_on;
  CBitButton m_phase;
  CNumEdit m_level;
  CNumSpin m_levelSpin;
  CBitmapSlider m_fader;
};
