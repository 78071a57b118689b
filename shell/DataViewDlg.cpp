/*
 * Shows the model's parameters in a list control and offers printing and spreadsheet export.
 * OnInitDialog sets the captions in the chosen language, styles the list and calls FillTable,
 * which takes column titles, widths and cell text from CParameterTable. Export reads the list back
 * rather than the model, so the workbook holds what is on screen. It asks for a file through
 * GetSaveFile and writes it with WriteXlsxTable.
 */
#include "shell/DataViewDlg.h"

#include "shell/LinkDialogLook.h"
#include "shell/ParameterTable.h"
#include "shell/XlsxTableWriter.h"

#include "grid/ListCtrlPrint.h"
#include "model/KTV_Data.h"
#include "model/LangText.h"
#include "model/ShellGlobals.h"
#include "platform/ForcedExtensionPath.h"
#include "platform/KnownFolders.h"
#include "platform/qt/FileDialogPresenter.h"
#include "platform/qt/MessageBoxPresenter.h"

#include <QHeaderView>
#include <QPainter>

#include <filesystem>

namespace {

constexpr COLORREF kListBackground = 0x00FFF7F7;
constexpr COLORREF kListText = 0x00FF0000;

bool Chinese() { return g_bChinese != 0; }

}  // namespace

int RunDataViewDlg(CKTV_Data* data, QWidget* owner) {
  CDataViewDlg dialog(owner);
  dialog.SetData(data);
  return dialog.DoModal();
}

CDataViewDlg::CDataViewDlg(QWidget* parent) : CDialogWindow(IDD_DATAVIEW_DLG, parent) {
  // Registered in the constructor, before DoModal builds the template's controls, the list among
  // them.
  CListCtrl::RegisterWindowClass();
}

CDataViewDlg::~CDataViewDlg() = default;

void CDataViewDlg::DoDataExchange() {
  BindControl(IDC_DATAVIEW_EXPORT, m_btnExport);
  BindControl(IDC_DATAVIEW_PRINT, m_btnPrint);
  BindControl(IDC_DATAVIEW_LIST, m_list);
}

BOOL CDataViewDlg::OnInitDialog() {
  setFont(LinkDialogFont(9));
  CDialogWindow::OnInitDialog();
  const bool chinese = Chinese();
  setWindowTitle(QString::fromStdString(LangText(chinese, Zh("参数值显示"), En("Report"))));
  m_btnPrint.SetWindowText(LangText(chinese, Zh("打印"), En("Print")));
  m_btnExport.SetWindowText(LangText(chinese, Zh("导出Excel"), En("Export Excel")));
  for (CBitButton* button : {&m_btnPrint, &m_btnExport}) StyleLinkDialogButton(*button);

  m_list.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  m_list.SetBkColor(kListBackground);
  m_list.SetTextColor(kListText);
  m_list.SetTextBkColor(kListBackground);
  // The columns keep their widths: the dividers cannot be dragged.
  m_list.SetColumnsResizable(false);
  FillTable();
  return TRUE;
}

void CDataViewDlg::FillTable() {
  m_list.DeleteAllItems();
  const bool chinese = Chinese();
  // Columns are inserted only on the first fill, so a refill keeps them and replaces only the
  // rows. With no model, the table keeps its headers and has no rows.
  if (m_list.GetColumnCount() == 0) {
    const std::vector<std::string> titles = CParameterTable::ColumnTitles(chinese);
    const std::vector<int> widths = CParameterTable::ColumnWidths();
    for (size_t col = 0; col < titles.size(); ++col) {
      m_list.InsertColumn(static_cast<int>(col), titles[col], LVCFMT_CENTER, widths[col]);
    }
  }
  if (!m_pKtvData) return;
  const std::vector<std::vector<std::string>> table = CParameterTable::Build(*m_pKtvData, chinese);
  for (size_t row = 0; row < table.size(); ++row) {
    // Each row's first cell becomes the item itself. The remaining cells are set as subitems on
    // the index InsertItem returned.
    const int item = m_list.InsertItem(static_cast<int>(row), table[row][0]);
    for (size_t col = 1; col < table[row].size(); ++col)
      m_list.SetItemText(item, static_cast<int>(col), table[row][col]);
  }
}

bool CDataViewDlg::OnCommand(int id, UINT code) {
  switch (id) {
    case IDC_DATAVIEW_PRINT: OnPrint(); return true;
    case IDC_DATAVIEW_EXPORT: OnExport(); return true;
    default: return CDialogWindow::OnCommand(id, code);
  }
}

void CDataViewDlg::OnPrint() {
  CListCtrlPrint print;
  print.SetHeaderText("This is the report of the file\r\nMultiline!\r\n");
  print.SetFooterText("Just a huar for the footers\r\neventually multiline too ..");
  print.SetPageNumberFormat("Page %d of %d");
  print.SetList(&m_list);
  print.SetOwner(this);
  print.OnFilePrint();
}

void CDataViewDlg::OnExport() {
  // In any other application mode the button does nothing.
  if (g_nAppMode == 1 || g_nAppMode == 2) ExportListToExcel(&m_list, "LV250");
}

std::string CDataViewDlg::ExportErrorText(bool chinese) {
  return LangText(chinese, Zh("导出Excel错误!"), En("Export Excel error!"));
}

BOOL CDataViewDlg::ExportListToExcel(const CListCtrl* list, const std::string& tableName) {
  // A missing or empty list is refused before the file dialog opens, so the user is never asked
  // for a file that would stay empty.
  if (!list || list->GetItemCount() < 1) return FALSE;
  std::string file;
  if (!GetSaveFile(file)) return FALSE;
  std::vector<std::string> titles;
  for (int col = 0; col < list->GetColumnCount(); ++col) {
    ListColumn column;
    list->GetColumn(col, &column);
    // Column titles are cut to their first 100 characters; cell text is taken whole.
    titles.push_back(column.title.substr(0, 100));
  }
  // Rows are sized up front so each row's cells are appended at its own index. A list of 3 rows
  // and 4 columns gives 3 vectors of 4 strings.
  std::vector<std::vector<std::string>> rows(static_cast<size_t>(list->GetItemCount()));
  for (int row = 0; row < list->GetItemCount(); ++row) {
    for (int col = 0; col < list->GetColumnCount(); ++col) rows[row].push_back(list->GetItemText(row, col));
  }
  std::string error;
  const bool chinese = Chinese();
  // On failure the warning shows the fixed error text, then the file path and the writer's reason
  // on a second line.
  if (!WriteXlsxTable(file, tableName, titles, rows, chinese, error)) {
    ShowMessageBox(ExportErrorText(chinese) + "\n" + file + ": " + error, LangText(chinese, Zh("警告"), En("Warning")),
                   MB_OK | MB_ICONWARNING, 0, this);
    return FALSE;
  }
  return TRUE;
}

bool CDataViewDlg::GetSaveFile(std::string& file) {
  const bool chinese = Chinese();
  FileDialogRequest request;
  request.open = false;
  request.title = LangText(chinese, Zh("导出"), En("Export"));
  // The dialog opens in the MusicFile folder under ProgramFolder() and proposes LV250.xlsx.
  request.folder = (std::filesystem::path(ProgramFolder()) / "MusicFile").string();
  request.fileName = "LV250.xlsx";
  request.filter = LangText(chinese, Zh("Excel 文件 (*.xlsx)|*.xlsx||"), En("Excel (*.xlsx)|*.xlsx||"));
  request.defaultExt = "xlsx";
  request.forceExtension = true;
  request.owner = this;
  const std::optional<std::string> chosen = GetFileDialogPresenter().Choose(request);
  if (!chosen) return false;
  file = ForcedExtensionPath(*chosen, "xlsx");
  return true;
}

BOOL CDataViewDlg::MakeDirs(const std::string& path, BOOL isFile) {
  std::error_code error;
  const std::filesystem::path target(path);
  // For a file path only its parent folders are created. create_directories reports failure
  // through the error code instead of throwing. The result is whether the target itself exists
  // afterwards, so for a file not yet written it is FALSE even when the folders were made.
  const std::filesystem::path folder = isFile ? target.parent_path() : target;
  if (!folder.empty()) std::filesystem::create_directories(folder, error);
  return std::filesystem::exists(target, error) ? TRUE : FALSE;
}

void CDataViewDlg::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  PaintLinkDialogGround(*this, painter);
}
