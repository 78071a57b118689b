/*
 * Runs the machine preset manager. Init lays out the grid and fills it from g_Presets; then the
 * action button, a double click, a finished edit, the popup or a delete notice stores a cell in
 * that action's own field and calls or posts the matching On*Row handler. That handler turns the
 * cell into m_nRow through TakeRow and hands the work to the view's transfers, and a name cell
 * changes only when the transfer succeeds. Without a view set, no action reaches the device.
 */
#include "shell/ProgramDlg.h"

#include "controls/BitmapDraw.h"
#include "link/LinkView.h"
#include "model/DataDefine.h"
#include "model/FixedText.h"
#include "model/LangText.h"
#include "model/ShellGlobals.h"
#include "platform/qt/ImageGenerator.h"
#include "platform/qt/InputMessage.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "shell/LinkDialogLook.h"
#include "shell/SaveDlg.h"
#include "shell/SharedObjects.h"
#include "shell/TransferCover.h"

namespace {

constexpr int kGridRows = 7;
constexpr int kGridColumns = 2;
constexpr int kNameColumn = 1;
constexpr int kNameColumnWidth = 262;
// Centred both ways, one line, an ellipsis where the text does not fit.
constexpr UINT kCellFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
constexpr COLORREF kGridLineColour = RGB(0x33, 0x99, 0xFF);

struct ModeTexts {
  const char* captionCn;
  const char* captionEn;
  const char* buttonCn;
  const char* buttonEn;
};
constexpr ModeTexts kModeTexts[] = {
    {"加载 机器预置场景", "Load Machine Preset", "加载", "Load"},
    {"另存为 机器预置场景", "Save As Machine Preset", "保存", "Save"},
    {"删除 机器预置场景", "Delete Machine Preset", "删除", "Delete"},
};

// The name fits the entry's rule: at most 13 characters, each a single
// byte of the device's code page.
bool IsStorableName(const std::string& name) {
  // Every byte must also be below 0x80, so any multi-byte UTF-8 character fails.
  if (name.size() > static_cast<size_t>(PRESET_ENTRY_CHARS)) return false;
  return std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string StoredName(int preset) {
  // The name is copied while g_csSendQueue is held; presets are 1-based, so preset 1 reads
  // g_Presets[0].
  CCriticalSectionGuard guard(g_csSendQueue);
  return BytesToString(g_Presets[preset - 1].abyName, PRESET_NAME_SIZE);
}

}  // namespace

CProgramDlg::CProgramDlg(QWidget* parent) : CGroundDialog(IDD_PROGRAM_DLG, parent) { setFocusPolicy(Qt::StrongFocus); }

CProgramDlg::~CProgramDlg() {
  // Clears the global only while it still names this dialog, so another manager's entry there is
  // kept.
  if (g_pProgramDlg == this) g_pProgramDlg = nullptr;
}

void CProgramDlg::DoDataExchange() {
  BindControl(IDCANCEL, m_cancel);
  BindControl(IDC_PRESET_ACTION, m_action);
  DDX_GridControl(*this, IDC_PRESET_GRID, m_Grid);
}

BOOL CProgramDlg::OnInitDialog() {
  setFont(LinkDialogFont(10));
  CDialogWindow::OnInitDialog();
  for (CBitButton* button : {&m_action, &m_cancel}) StyleLinkDialogButton(*button);
  m_nRow = 1;
  SetupGrid();
  FillPresetNames();
  // The global a busy link uses to cover the manager is set last, once the grid and its texts
  // exist.
  g_pProgramDlg = this;
  return TRUE;
}

// ---- Grid and texts -----------------------------------------------------------------

void CProgramDlg::SetupGrid() {
  // Seven rows: the fixed header row and one per stored preset; column 0 is the fixed number
  // column.
  m_Grid.SetRowCount(kGridRows);
  m_Grid.SetFixedRowCount(1);
  m_Grid.SetColumnCount(kGridColumns);
  m_Grid.SetFixedColumnCount(1);
  m_Grid.SetColumnWidth(kNameColumn, kNameColumnWidth);
  m_Grid.SetRowResize(FALSE);
  m_Grid.SetSingleRowSelection(TRUE);
  m_Grid.SetEditable(FALSE);
  for (int row = 0; row < m_Grid.GetRowCount(); ++row) {
    for (int col = 0; col < m_Grid.GetColumnCount(); ++col) {
      GridItem item;
      item.mask = GVIF_TEXT | GVIF_FORMAT;
      item.row = row;
      item.col = col;
      item.nFormat = kCellFormat;
      m_Grid.SetItem(&item);
    }
  }
  m_Grid.SetItemText(0, 0, "No.");
  m_Grid.SetItemText(0, kNameColumn, "Name");
  // Row 1, the first preset, starts selected across both columns and scrolled into view.
  m_Grid.SetSelectedRange(1, 0, 1, m_Grid.GetColumnCount() - 1, FALSE);
  m_Grid.EnsureVisible(1, 0);
  m_Grid.SetGridColor(kGridLineColour);
  m_Grid.Send(WM_SETFONT, reinterpret_cast<WPARAM>(&g_fontArial16), TRUE);
  StyleGrid();
}

// The program's dark look for the cells (the lines keep their blue).
void CProgramDlg::StyleGrid() {
  m_Grid.SetBkColor(RefFromColor(CImageGenerator::Background()));
  m_Grid.SetTextBkColor(RefFromColor(CImageGenerator::Panel()));
  m_Grid.SetTextColor(RefFromColor(CImageGenerator::Text()));
  m_Grid.SetFixedBkColor(RefFromColor(CImageGenerator::Background()));
  m_Grid.SetFixedTextColor(RefFromColor(CImageGenerator::Text()));
}

void CProgramDlg::FillPresetNames() {
  for (int i = 0; i < STORED_PRESET_COUNT; ++i) {
    m_Grid.SetItemText(i + 1, kNameColumn, StoredName(i + 1));
    m_Grid.SetItemText(i + 1, 0, std::to_string(i + 1));
  }
  m_Grid.SetFocusCell(1, kNameColumn);
  // This replaces the English header texts SetupGrid wrote with the current language's.
  SetModeTexts();
  m_Grid.Invalidate();
}

void CProgramDlg::SetModeTexts() {
  m_Grid.SetEditable(FALSE);
  const bool chinese = g_bChinese != 0;
  // The clamp keeps an out-of-range mode inside the table: mode 5 shows the delete texts, while
  // OnOK does nothing for it.
  const ModeTexts& texts = kModeTexts[std::clamp(m_nMode, 0, PRESET_MODE_DELETE)];
  setWindowTitle(QString::fromStdString(LangText(chinese, Zh(texts.captionCn), En(texts.captionEn))));
  m_action.SetWindowText(LangText(chinese, Zh(texts.buttonCn), En(texts.buttonEn)));
  m_Grid.SetItemText(0, 0, LangText(chinese, Zh("序号"), En("No.")));
  m_Grid.SetItemText(0, kNameColumn, LangText(chinese, Zh("场景名"), En("Preset")));
  m_cancel.SetWindowText(LangText(chinese, Zh("退出"), En("Quit")));
}

// ---- Messages ---------------------------------------------------------------------

BOOL CProgramDlg::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message != WM_KEYDOWN) return CDialogWindow::PreTranslateMessage(pMsg);
  if (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE) {
    SetFocus();
    return TRUE;
  }
  // Other keys return FALSE, so the dialog does not translate them and they reach the focused
  // control.
  return FALSE;
}

LRESULT CProgramDlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NOTIFY: {
      const auto* notice = reinterpret_cast<const GridNotify*>(lParam);
      // Notices from other controls go on to the base handler.
      if (!notice || notice->hdr.idFrom != IDC_PRESET_GRID) break;
      const CCellID cell(notice->iRow, notice->iColumn);
      if (notice->hdr.code == NM_DBLCLK) OnGridDblClk(cell);
      if (notice->hdr.code == LVN_ENDLABELEDIT) OnGridEndEdit(cell);
      if (notice->hdr.code == LVN_DELETEITEM) OnGridDeleteItem(cell);
      return 0;
    }
    // The requests posted from the grid notices are handled here, after the notice handling has
    // returned.
    case WM_PRESET_SAVE: OnSaveAsRow(); return 0;
    case WM_PRESET_LOAD: OnLoadRow(); return 0;
    case WM_PRESET_DELETE: OnDeleteRow(); return 0;
    default: break;
  }
  return CDialogWindow::OnMessage(msg, wParam, lParam);
}

bool CProgramDlg::OnCommand(int id, UINT code) {
  switch (id) {
    case IDC_PRESET_ACTION: OnOK(); return true;
    case ID_GRID_LOAD_PRESET:
      // The popup uses the right-clicked cell whatever the mode, so all three actions stay
      // reachable.
      m_LoadCell = m_Grid.GetRightClickedCell();
      OnLoadRow();
      return true;
    case ID_GRID_SAVE_PRESET:
      m_SaveCell = m_Grid.GetRightClickedCell();
      OnSaveAsRow();
      return true;
    case ID_GRID_DELETE_PRESET:
      m_DeleteCell = m_Grid.GetRightClickedCell();
      OnDeleteRow();
      return true;
    default: return CDialogWindow::OnCommand(id, code);
  }
}

void CProgramDlg::OnOK() {
  // The action button works on the grid's focus cell, which FillPresetNames sets to row 1.
  const CCellID cell = m_Grid.GetFocusCell();
  switch (m_nMode) {
    case PRESET_MODE_LOAD:
      m_LoadCell = cell;
      OnLoadRow();
      break;
    case PRESET_MODE_SAVE:
      m_SaveCell = cell;
      OnSaveAsRow();
      break;
    case PRESET_MODE_DELETE:
      m_DeleteCell = cell;
      OnDeleteRow();
      break;
    default: break;
  }
}

void CProgramDlg::OnGridDblClk(const CCellID& cell) {
  switch (m_nMode) {
    case PRESET_MODE_LOAD:
      m_LoadCell = cell;
      // Posted rather than called, so the action runs after the grid has finished its double-click
      // handling.
      Post(WM_PRESET_LOAD, 0, 0);
      break;
    case PRESET_MODE_SAVE:
      m_SaveCell = cell;
      Post(WM_PRESET_SAVE, 0, 0);
      break;
    case PRESET_MODE_DELETE:
      m_DeleteCell = cell;
      Post(WM_PRESET_DELETE, 0, 0);
      break;
    default: break;
  }
}

void CProgramDlg::OnGridEndEdit(const CCellID& cell) {
  m_SaveCell = cell;
  // A finished label edit always means a save, whatever the mode.
  Post(WM_PRESET_SAVE, 0, 0);
}

void CProgramDlg::OnGridDeleteItem(const CCellID& cell) {
  m_DeleteCell = cell;
  // Unlike the other notices, a delete notice runs its action at once.
  OnDeleteRow();
}

// ---- Actions ----------------------------------------------------------------------

bool CProgramDlg::TakeRow(const CCellID& cell) {
  // Row 0 is the header; a row past the grid or past STORED_PRESET_COUNT is refused, so row 7
  // fails with seven rows. The column is not checked.
  if (cell.row < 1 || cell.row >= m_Grid.GetRowCount() || cell.row > STORED_PRESET_COUNT) return false;
  m_nRow = cell.row;
  return true;
}

void CProgramDlg::OnLoadRow() {
  if (TakeRow(m_LoadCell)) LoadPreset();
}

void CProgramDlg::OnSaveAsRow() {
  if (!TakeRow(m_SaveCell)) return;
  // The row is kept here and written back after the modal entry, since any action handled while
  // the entry runs passes TakeRow and rewrites m_nRow.
  const int row = m_nRow;
  // While the device's data are read the store would be refused anyway:
  // say so before a name is typed.
  if (m_pView && m_pView->Gate().PassDoor(UserSend::PresetSaveAs).Refused()) return;
  CSaveDlg entry(this);
  entry.SetPresetNumber(row);
  // After a failed store on this same row, the entry starts with the name that was not saved.
  if (row == m_nUnsavedRow) entry.SetStartName(m_strUnsavedName);
  if (entry.DoModal() != IDOK) return;
  m_strName = entry.GetName();
  m_nRow = row;
  StorePresetName();
}

void CProgramDlg::OnDeleteRow() {
  if (TakeRow(m_DeleteCell)) DeletePreset();
}

void CProgramDlg::LoadPreset() {
  if (m_pView) m_pView->Transfers().LoadMachinePreset(m_nRow);
}

void CProgramDlg::StorePresetName() {
  if (!m_pView) return;
  // The entry keeps other text out; a name from anywhere else is refused
  // before it can reach the device's name field.
  if (!IsStorableName(m_strName)) {
    ShowFieldTextError(m_strName);
    return;
  }
  // The ends' spaces are not kept: the device's name is the one every
  // window shows, and they show it without them.
  if (!IsBlank(m_strName)) m_strName = TrimText(m_strName);
  // A refused store keeps the name and row for the next entry on that row and leaves the grid as
  // it was; a stored one clears the remembered row and shows the new name.
  if (!m_pView->Transfers().StoreMachinePreset(m_nRow, m_strName)) {
    m_strUnsavedName = m_strName;
    m_nUnsavedRow = m_nRow;
    return;
  }
  m_nUnsavedRow = 0;
  m_Grid.SetItemText(m_nRow, kNameColumn, m_strName);
  m_Grid.RedrawCell(m_nRow, kNameColumn);
}

void CProgramDlg::DeletePreset() {
  if (!m_pView) return;
  if (!m_pView->Transfers().DeleteMachinePreset(m_nRow, TRUE)) {
    ShowStoredName(m_nRow);
    return;
  }
  m_strName.clear();
  // m_DeleteCell.row equals m_nRow here, since TakeRow took the row from that cell.
  m_Grid.SetItemText(m_DeleteCell.row, kNameColumn, "");
  m_Grid.RedrawCell(m_DeleteCell.row, kNameColumn);
}

void CProgramDlg::ShowStoredNames() {
  // Each row's name is read under its own hold of the lock, so the six reads are separate.
  for (int row = 1; row <= STORED_PRESET_COUNT; ++row) ShowStoredName(row);
}

void CProgramDlg::ShowStoredName(int row) {
  m_Grid.SetItemText(row, kNameColumn, StoredName(row));
  m_Grid.RedrawCell(row, kNameColumn);
}
