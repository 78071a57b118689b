// The print dialog in the program's look and language: where the job goes
// (each printer the system knows and, always, a PDF file), the file's name
// when it is the PDF, and the pages when the job lets the user choose them.
// On a machine without a printer it opens on the PDF file and says why.
// OK stays disabled while the PDF has no file name, and keeps the dialog
// open, saying why, while the named file's folder cannot take it.
#pragma once

#include "PrintDialogPresenter.h"

#include <QDialog>

#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QRadioButton;
class QSpinBox;

class CPrintSetupDialog : public QDialog {
public:
  // `printers`: the system's printer names, the default one first.
  CPrintSetupDialog(const PrintDialogRequest& request, const std::vector<std::string>& printers,
                    QWidget* parent = nullptr);

  // Sets `printer` up as chosen (the printer, or PDF output to the file)
  // and says what was chosen; for an accepted dialog.
  PrintDialogAnswer Apply(QPrinter& printer) const;

  bool IsPdfChosen() const;
  // The PDF's absolute path as chosen now: ".pdf" added when the name has
  // no extension, a relative name taken in the default folder; empty for
  // no name.
  std::string ChosenPdfPath() const;

  // ---- The parts a person uses (tests drive them) -------------------------
  QComboBox& Destination() { return *m_destination; }
  QLineEdit& FileName() { return *m_fileName; }
  QPushButton& BrowseButton() { return *m_browse; }
  QLabel& NoPrinterNote() { return *m_noPrinter; }
  QRadioButton& AllPages() { return *m_allPages; }
  QRadioButton& SomePages() { return *m_somePages; }
  QSpinBox& FromPage() { return *m_from; }
  QSpinBox& ToPage() { return *m_to; }
  QPushButton& OkButton() { return *m_ok; }
  QPushButton& CancelButton() { return *m_cancel; }

  // The dialog's own style sheet (fields, lists, radio buttons, spin boxes).
  static QString StyleSheet();

private:
  void BuildLayout(bool pageRange);
  void SetTexts();
  void OnDestinationChanged();
  void OnBrowse();
  void OnPrint();
  void UpdateOkButton();

  PrintDialogRequest m_request;
  std::string m_folder;
  QComboBox* m_destination = nullptr;
  QLabel* m_fileLabel = nullptr;
  QLineEdit* m_fileName = nullptr;
  QPushButton* m_browse = nullptr;
  QLabel* m_noPrinter = nullptr;
  QLabel* m_printerLabel = nullptr;
  QLabel* m_pagesLabel = nullptr;
  QRadioButton* m_allPages = nullptr;
  QRadioButton* m_somePages = nullptr;
  QSpinBox* m_from = nullptr;
  QLabel* m_toLabel = nullptr;
  QSpinBox* m_to = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
  int m_printerCount = 0;
};
