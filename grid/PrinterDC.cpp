#include "PrinterDC.h"

#include <QFile>
#include <QPrinter>

CPrinterDC::CPrinterDC(QPrinter& printer) : m_printer(printer) {}

CPrinterDC::~CPrinterDC() {
  if (m_painter.isActive()) m_painter.end();
}

bool CPrinterDC::StartDoc(const std::string& documentName) {
  m_printer.setDocName(QString::fromStdString(documentName));
  m_printer.setCreator(QString::fromStdString(documentName));
  m_pagesStarted = 0;
  return m_painter.begin(&m_printer);
}

bool CPrinterDC::StartPage() {
  if (!m_painter.isActive()) return false;
  // The document opens on its first page; each later page is a new one.
  const bool started = m_pagesStarted == 0 || m_printer.newPage();
  if (started) ++m_pagesStarted;
  return started;
}

bool CPrinterDC::EndPage() { return m_painter.isActive(); }

void CPrinterDC::EndDoc() {
  if (m_painter.isActive()) m_painter.end();
}

void CPrinterDC::AbortDoc() {
  m_printer.abort();
  if (m_painter.isActive()) m_painter.end();
  const QString file = m_printer.outputFileName();
  if (!file.isEmpty()) QFile::remove(file);
}

QRect CPrinterDC::DrawRect() const {
  return QRect(QPoint(0, 0), m_printer.pageLayout().paintRectPixels(m_printer.resolution()).size());
}

int CPrinterDC::Resolution() const { return m_printer.resolution(); }
