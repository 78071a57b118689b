#include "PrinterDC.h"

#include "platform/qt/PdfFileNotice.h"

#include <QFile>
#include <QPrinter>

namespace {

// How every PDF the printer writes ends; a file without it was cut short.
constexpr char kPdfEnd[] = "%%EOF";
constexpr qint64 kTailBytes = 32;

bool EndsAsAPdf(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly) || file.size() < kTailBytes) return false;
  return file.seek(file.size() - kTailBytes) && file.read(kTailBytes).contains(kPdfEnd);
}

}  // namespace

CPrinterDC::CPrinterDC(QPrinter& printer, QWidget* owner) : m_printer(printer), m_owner(owner) {}

// A PDF never finished goes with the pending file.
CPrinterDC::~CPrinterDC() {
  if (m_painter.isActive()) m_painter.end();
  RestoreTarget();
}

bool CPrinterDC::PrintsToFile() const {
  return m_printer.outputFormat() == QPrinter::PdfFormat && !m_printer.outputFileName().isEmpty();
}

bool CPrinterDC::StartDoc(const std::string& documentName) {
  m_printer.setDocName(QString::fromStdString(documentName));
  m_printer.setCreator(QString::fromStdString(documentName));
  m_pagesStarted = 0;
  if (PrintsToFile() && !StartFile()) return false;
  if (m_painter.begin(&m_printer)) return true;
  // A printer the system refuses ends the job without a word.
  if (m_target.isEmpty()) return false;
  RestoreTarget();
  m_file.FailUnfinished();
  ShowPdfNotWritten(m_file, m_owner);
  return false;
}

bool CPrinterDC::StartFile() {
  const QString chosen = m_printer.outputFileName();
  if (!m_file.Create(chosen.toStdString())) {
    ShowPdfNotWritten(m_file, m_owner);
    return false;
  }
  m_target = chosen;
  m_printer.setOutputFileName(QString::fromStdString(m_file.TemporaryPath()));
  return true;
}

bool CPrinterDC::StartPage() {
  if (!m_painter.isActive()) return false;
  // The document opens on its first page; each later page is a new one.
  const bool started = m_pagesStarted == 0 || m_printer.newPage();
  if (started) ++m_pagesStarted;
  return started;
}

bool CPrinterDC::EndPage() { return m_painter.isActive(); }

bool CPrinterDC::EndDoc() {
  if (!m_painter.isActive()) return false;
  m_painter.end();
  if (m_target.isEmpty()) return true;
  RestoreTarget();
  return FinishFile();
}

// A file cut short is removed, not put in place; the printer does not say
// what stopped it, the system is asked.
bool CPrinterDC::FinishFile() {
  if (!EndsAsAPdf(m_file.TemporaryPath())) m_file.FailUnfinished();
  if (m_file.Commit()) return true;
  ShowPdfNotWritten(m_file, m_owner);
  return false;
}

void CPrinterDC::AbortDoc() {
  m_printer.abort();
  if (m_painter.isActive()) m_painter.end();
  RestoreTarget();
  m_file.Discard();
}

void CPrinterDC::RestoreTarget() {
  if (!m_target.isEmpty()) m_printer.setOutputFileName(m_target);
  m_target.clear();
}

QRect CPrinterDC::DrawRect() const {
  return QRect(QPoint(0, 0), m_printer.pageLayout().paintRectPixels(m_printer.resolution()).size());
}

int CPrinterDC::Resolution() const { return m_printer.resolution(); }
