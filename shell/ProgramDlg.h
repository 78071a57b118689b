// The device preset manager (template 170): the names of the six machine
// presets in a grid, and by its mode (0 load, 1 save as, 2 delete) the
// caption, the action button and what a double click does. The grid's
// popup (load, save as, delete on the right-clicked row) and the Delete key
// reach the other actions in every mode. Every action works on a data row
// only (rows 1-6 stand for presets 1-6); a declined or impossible delete
// leaves the row showing its stored name. Return and Escape never close
// it: only Quit and the close box do. While it is open a busy link covers
// it through g_pProgramDlg (shell/TransferCover.h).
#pragma once

#include "controls/BitButton.h"
#include "grid/ComboGridCtrl.h"
#include "platform/Messages.h"
#include "shell/GroundDialog.h"

#include <string>

class CLinkView;

constexpr int IDD_PROGRAM_DLG = 170;
constexpr int IDC_PRESET_GRID = 2724;
constexpr int IDC_PRESET_ACTION = 2727;

// The manager's own requests, posted to itself after a grid notice.
constexpr UINT WM_PRESET_SAVE = WM_USER + 400;
constexpr UINT WM_PRESET_LOAD = WM_USER + 401;
constexpr UINT WM_PRESET_DELETE = WM_USER + 402;

constexpr int PRESET_MODE_LOAD = 0;
constexpr int PRESET_MODE_SAVE = 1;
constexpr int PRESET_MODE_DELETE = 2;

class CProgramDlg : public CGroundDialog {
public:
  explicit CProgramDlg(QWidget* parent = nullptr);
  ~CProgramDlg() override;

  // All device actions go through the view.
  void SetView(CLinkView* view) { m_pView = view; }
  void SetMode(int mode) { m_nMode = mode; }
  int GetMode() const { return m_nMode; }
  // The preset the last action worked on (1-6).
  int GetWorkingRow() const { return m_nRow; }

  CComboGridCtrl& Grid() { return m_Grid; }
  // Every row shows its preset's stored name as the program holds it now
  // (the names a read brought while the manager was open).
  void ShowStoredNames();
  CBitButton& ActionButton() { return m_action; }
  CBitButton& QuitButton() { return m_cancel; }

  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  bool OnCommand(int id, UINT code) override;
  // Every key goes to the focused control, never to the dialog manager;
  // Return and Escape only give the dialog the focus.
  BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange() override;
  // The action button: the mode's action on the grid's focus cell.
  void OnOK() override;

private:
  void SetupGrid();
  void FillPresetNames();
  void SetModeTexts();
  void StyleGrid();

  // Grid notices.
  void OnGridDblClk(const CCellID& cell);
  void OnGridEndEdit(const CCellID& cell);
  void OnGridDeleteItem(const CCellID& cell);

  // The three actions, each on its own cell.
  void OnLoadRow();
  void OnSaveAsRow();
  void OnDeleteRow();
  // False for a cell outside the data rows; otherwise it becomes the working row.
  bool TakeRow(const CCellID& cell);
  void LoadPreset();
  void StorePresetName();
  void DeletePreset();
  // The grid row shows the stored name of its preset again.
  void ShowStoredName(int row);

  CLinkView* m_pView = nullptr;
  CBitButton m_cancel;
  CBitButton m_action;
  int m_nMode = PRESET_MODE_LOAD;
  CComboGridCtrl m_Grid;
  int m_nRow = 1;
  // A name typed for a save that did not happen, and its row: the entry of
  // that row starts with it again.
  std::string m_strUnsavedName;
  int m_nUnsavedRow = 0;
  std::string m_strName;
  CCellID m_SaveCell;
  CCellID m_LoadCell;
  CCellID m_DeleteCell;
};
