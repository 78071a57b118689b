// The parameter table (template 102): every channel's parameters as one
// table, rows for parameters and columns for channels, filled from the
// model when the dialog opens. Print prints the table; Export Excel writes
// it as a workbook to the file the user chooses (application modes 1 and 2).
#pragma once

#include "controls/BitButton.h"
#include "grid/ListCtrl.h"
#include "platform/qt/DialogWindow.h"

#include <string>
#include <vector>

class CKTV_Data;

constexpr int IDD_DATAVIEW_DLG = 102;
constexpr int IDC_DATAVIEW_PRINT = 1366;
constexpr int IDC_DATAVIEW_LIST = 1367;
constexpr int IDC_DATAVIEW_EXPORT = 1369;

// The view's operation that opens the table: the dialog on `data`, run
// modally over `owner` (nothing in the program calls it); its result.
int RunDataViewDlg(CKTV_Data* data, QWidget* owner);

class CDataViewDlg : public CDialogWindow {
public:
  explicit CDataViewDlg(QWidget* parent = nullptr);
  ~CDataViewDlg() override;

  // The model root the table shows; set before the dialog runs.
  void SetData(CKTV_Data* data) { m_pKtvData = data; }

  BOOL OnInitDialog() override;
  // Columns, rows and every cell's text from the model root.
  void FillTable();
  void OnPrint();
  void OnExport();
  // Writes the list as a workbook with one sheet named `tableName`; false
  // when nothing was written (an empty list, a cancelled choice or a
  // failure, which is reported in both languages).
  BOOL ExportListToExcel(const CListCtrl* list, const std::string& tableName);
  // The file the user chooses for the workbook; false when cancelled.
  bool GetSaveFile(std::string& file);
  // Creates every folder on the path (the last part too unless it names a
  // file); whether the path exists now.
  static BOOL MakeDirs(const std::string& path, BOOL isFile);

  CListCtrl& List() { return m_list; }
  CBitButton& PrintButton() { return m_btnPrint; }
  CBitButton& ExportButton() { return m_btnExport; }
  bool OnCommand(int id, UINT code) override;

  // The texts of the export's failure notice.
  static std::string ExportErrorText(bool chinese);

protected:
  void DoDataExchange() override;
  void paintEvent(QPaintEvent* event) override;

private:
  CBitButton m_btnExport;
  CBitButton m_btnPrint;
  CListCtrl m_list;
  CKTV_Data* m_pKtvData = nullptr;
};
