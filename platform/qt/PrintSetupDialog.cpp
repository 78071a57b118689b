/*
 * Builds and runs the program's print dialog. The constructor lists the system's printers, then
 * one PDF entry, and proposes a file in the documents folder. The PDF entry's index equals the
 * printer count, and IsPdfChosen, SetTexts and Apply all recognise it by that index. Changes of
 * destination or file name keep the file fields and OK in step. OK tries the file before
 * accepting, and Apply then copies the choice into the QPrinter and a PrintDialogAnswer.
 */
#include "PrintSetupDialog.h"

#include "DialogWindow.h"
#include "FileDialogPresenter.h"
#include "ImageGenerator.h"
#include "PdfFileNotice.h"
#include "ProgramLook.h"

#include "platform/KnownFolders.h"
#include "platform/PendingFile.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <algorithm>

namespace {

constexpr int kDialogWidth = 480;
constexpr int kLastPage = 9999;  // a job that does not know its page count yet

// Both language tables fill these fields by aggregate initialisation, so their strings must follow
// this field order.
struct PrintTexts {
  const char* title;
  const char* printer;
  const char* pdfFile;
  const char* fileName;
  const char* browse;
  const char* noPrinter;
  const char* pages;
  const char* all;
  const char* from;
  const char* to;
  const char* ok;
  const char* cancel;
  const char* saveTitle;
};

const PrintTexts kEnglishPrintTexts = {
    "Print",        "Printer:",  "PDF file",
    "File name:",   "Browse...", "No printer is installed: the pages are saved as a PDF file.",
    "Pages:",       "All",       "Pages from",
    "to",           "Print",     "Cancel",
    "Print to File"};

const PrintTexts kChinesePrintTexts = {
    "打印",   "打印机:", "PDF 文件", "文件名:", "浏览...",   "未安装打印机：页面将保存为 PDF 文件。", "页面:", "全部",
    "页码从", "到",      "打印",     "取消",    "打印到文件"};

// The language is read at each call, so SetTexts and OnBrowse use whichever language is current
// when they run.
const PrintTexts& Texts() { return CDialogWindow::LanguageIsChinese() ? kChinesePrintTexts : kEnglishPrintTexts; }

QString Utf8(const char* text) { return QString::fromUtf8(text); }

}  // namespace

CPrintSetupDialog::CPrintSetupDialog(const PrintDialogRequest& request, const std::vector<std::string>& printers,
                                     QWidget* parent)
    : QDialog(parent), m_request(request), m_folder(MyDocumentsFolder()) {
  setModal(true);
  m_destination = new QComboBox(this);
  for (const std::string& name : printers) m_destination->addItem(QString::fromStdString(name));
  // The PDF entry comes right after the printers. With no printers it sits at index 0, and the
  // combo box opens on it.
  m_printerCount = static_cast<int>(printers.size());
  m_destination->addItem(QString());  // the PDF file, named by SetTexts
  m_fileName = new QLineEdit(this);
  // Example: a documentName of "Report" proposes <folder>/Report.pdf; an empty name proposes
  // <folder>/Output.pdf.
  const std::string document = request.documentName.empty() ? "Output" : request.documentName;
  m_fileName->setText(QString::fromStdString(m_folder + "/" + document + ".pdf"));
  BuildLayout(request.pageRange);
  SetTexts();
  setPalette(CProgramLook::DialogPalette());
  setStyleSheet(StyleSheet());
  // These are connected after the items are added, so the index change from the first addItem
  // reaches no handler. That is why OnDestinationChanged is called once at the end to set the
  // starting state.
  connect(m_destination, &QComboBox::currentIndexChanged, this, [this] { OnDestinationChanged(); });
  connect(m_fileName, &QLineEdit::textChanged, this, [this] { UpdateOkButton(); });
  connect(m_browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
  connect(m_ok, &QPushButton::clicked, this, [this] { OnPrint(); });
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  OnDestinationChanged();
}

void CPrintSetupDialog::BuildLayout(bool pageRange) {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(16, 16, 16, 12);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(10);
  m_printerLabel = new QLabel(this);
  grid->addWidget(m_printerLabel, 0, 0);
  grid->addWidget(m_destination, 0, 1, 1, 2);
  m_noPrinter = new QLabel(this);
  m_noPrinter->setWordWrap(true);
  m_noPrinter->setVisible(m_printerCount == 0);
  grid->addWidget(m_noPrinter, 1, 1, 1, 2);
  m_fileLabel = new QLabel(this);
  m_browse = new QPushButton(this);
  grid->addWidget(m_fileLabel, 2, 0);
  grid->addWidget(m_fileName, 2, 1);
  grid->addWidget(m_browse, 2, 2);

  m_pagesLabel = new QLabel(this);
  m_allPages = new QRadioButton(this);
  m_somePages = new QRadioButton(this);
  m_from = new QSpinBox(this);
  m_toLabel = new QLabel(this);
  m_to = new QSpinBox(this);
  // Example: minPage 1 with maxPage 0 gives 1, so the range never runs backwards; maxPage 20000 is
  // cut to kLastPage.
  const int last = std::clamp(m_request.maxPage, m_request.minPage, kLastPage);
  for (QSpinBox* spin : {m_from, m_to}) spin->setRange(m_request.minPage, last);
  m_from->setValue(m_request.minPage);
  m_to->setValue(last);
  // The range handlers are connected after these starting values are set, so the defaults leave
  // All checked. Any later change of either spin box checks SomePages.
  m_allPages->setChecked(true);
  // A range runs forwards: each end keeps the other on its side.
  connect(m_from, &QSpinBox::valueChanged, this, [this](int v) {
    if (m_to->value() < v) m_to->setValue(v);
    m_somePages->setChecked(true);
  });
  connect(m_to, &QSpinBox::valueChanged, this, [this](int v) {
    if (m_from->value() > v) m_from->setValue(v);
    m_somePages->setChecked(true);
  });
  auto* pages = new QHBoxLayout();
  pages->addWidget(m_allPages);
  pages->addSpacing(12);
  pages->addWidget(m_somePages);
  pages->addWidget(m_from);
  pages->addWidget(m_toLabel);
  pages->addWidget(m_to);
  pages->addStretch(1);
  grid->addWidget(m_pagesLabel, 3, 0);
  grid->addLayout(pages, 3, 1, 1, 2);
  // With pageRange false the whole row is hidden, and Apply ignores the spin boxes, so the answer
  // means every page.
  for (QWidget* w : std::initializer_list<QWidget*>{m_pagesLabel, m_allPages, m_somePages, m_from, m_toLabel, m_to})
    w->setVisible(pageRange);

  m_ok = new QPushButton(this);
  m_cancel = new QPushButton(this);
  m_ok->setDefault(true);
  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(8);
  buttons->addStretch(1);
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  grid->addLayout(buttons, 4, 0, 1, 3);
  grid->setColumnStretch(1, 1);
  setFixedWidth(kDialogWidth);
}

void CPrintSetupDialog::SetTexts() {
  const PrintTexts& t = Texts();
  setWindowTitle(Utf8(t.title));
  m_printerLabel->setText(Utf8(t.printer));
  // The PDF entry was added with empty text and is named here by its index.
  m_destination->setItemText(m_printerCount, Utf8(t.pdfFile));
  m_noPrinter->setText(Utf8(t.noPrinter));
  m_fileLabel->setText(Utf8(t.fileName));
  m_browse->setText(Utf8(t.browse));
  m_pagesLabel->setText(Utf8(t.pages));
  m_allPages->setText(Utf8(t.all));
  m_somePages->setText(Utf8(t.from));
  m_toLabel->setText(Utf8(t.to));
  m_ok->setText(Utf8(t.ok));
  m_cancel->setText(Utf8(t.cancel));
}

bool CPrintSetupDialog::IsPdfChosen() const { return m_destination->currentIndex() == m_printerCount; }

std::string CPrintSetupDialog::ChosenPdfPath() const {
  // Example: with folder F, "report" becomes F/report.pdf, "notes.txt" keeps its own extension,
  // and blanks alone give an empty path.
  const QString typed = m_fileName->text().trimmed();
  if (typed.isEmpty()) return std::string();
  QFileInfo file(typed);
  if (file.isRelative()) file.setFile(QString::fromStdString(m_folder), typed);
  QString path = file.absoluteFilePath();
  if (file.suffix().isEmpty()) path += QStringLiteral(".pdf");
  return path.toStdString();
}

void CPrintSetupDialog::OnDestinationChanged() {
  const bool pdf = IsPdfChosen();
  // For a printer the typed name stays in the disabled field and is used again if the PDF is
  // chosen later.
  for (QWidget* w : std::initializer_list<QWidget*>{m_fileLabel, m_fileName, m_browse}) w->setEnabled(pdf);
  UpdateOkButton();
}

// A folder that cannot take the PDF is named in the program's box before
// anything is printed; the dialog stays open with the name to correct.
void CPrintSetupDialog::OnPrint() {
  if (IsPdfChosen()) {
    CPendingFile trial;
    // A failed Create leaves the dialog open; the notice is built from the same CPendingFile that
    // failed.
    if (!trial.Create(ChosenPdfPath())) {
      ShowPdfNotWritten(trial, this);
      m_fileName->setFocus();
      m_fileName->selectAll();
      return;
    }
  }
  accept();
}

// This runs on each text and destination change. OK is always enabled for a printer, and for the
// PDF only while the path is not empty.
void CPrintSetupDialog::UpdateOkButton() { m_ok->setEnabled(!IsPdfChosen() || !ChosenPdfPath().empty()); }

void CPrintSetupDialog::OnBrowse() {
  FileDialogRequest request;
  request.open = false;
  request.title = Texts().saveTitle;
  // The save dialog opens on the folder and name that would be used now, so a relative name starts
  // in the default folder.
  const QFileInfo now(QString::fromStdString(ChosenPdfPath()));
  request.folder = now.absolutePath().toStdString();
  request.fileName = now.fileName().toStdString();
  request.filter = "PDF Files (*.pdf)|*.pdf||";
  request.defaultExt = "pdf";
  request.owner = this;
  // Cancelling leaves the field as it was. A chosen path is set as text, which reruns
  // UpdateOkButton through textChanged.
  if (const std::optional<std::string> path = GetFileDialogPresenter().Choose(request))
    m_fileName->setText(QString::fromStdString(*path));
}

PrintDialogAnswer CPrintSetupDialog::Apply(QPrinter& printer) const {
  PrintDialogAnswer answer;
  answer.ok = true;
  if (IsPdfChosen()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(ChosenPdfPath()));
    answer.printToFile = true;
  } else {
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(m_destination->currentText());
  }
  // fromPage and toPage stay 0 (every page) unless the job allows a range and SomePages is
  // checked; choosing 3 to 5 answers 3 and 5.
  if (m_request.pageRange && m_somePages->isChecked()) {
    answer.fromPage = m_from->value();
    answer.toPage = m_to->value();
  }
  return answer;
}

QString CPrintSetupDialog::StyleSheet() {
  // arg fills %1 to %7 by number, not by order of appearance, so %6 can appear before %3. The
  // shared push-button rules are appended last.
  return QString(
             "QDialog { background: %1; }"
             "QLabel, QRadioButton { color: %2; }"
             "QLabel:disabled, QRadioButton:disabled { color: %6; }"
             "QLineEdit, QComboBox, QSpinBox { background: %3; color: %2; border: 1px solid %4; border-radius: 3px;"
             " padding: 2px 4px; selection-background-color: %5; selection-color: #ffffff; }"
             "QLineEdit:disabled, QComboBox:disabled, QSpinBox:disabled { color: %6; }"
             "QLineEdit:focus, QComboBox:focus, QSpinBox:focus { border-color: %7; }"
             "QComboBox QAbstractItemView { background: %3; color: %2; border: 1px solid %4;"
             " selection-background-color: %5; selection-color: #ffffff; }")
             .arg(CImageGenerator::Background().name(), CImageGenerator::Text().name(), CImageGenerator::Panel().name(),
                  CProgramLook::Border().name(), CProgramLook::Selection().name(), CProgramLook::GreyedText().name(),
                  CImageGenerator::Accent().name()) +
         CProgramLook::PushButtonStyleSheet();
}
