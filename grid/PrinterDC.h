// One print job's drawing surface on Qt's printer, in the steps a spooler
// document takes: start the document, start and end each page, end it, or
// abort it. A PDF file is written beside its target under a temporary name
// and put in place only once whole: a PDF that cannot be written (no such
// folder, no permission, a read-only or full disk, a file cut short for
// another reason) leaves nothing, and the person is told why in the
// program's box over `owner`; a printer the system refuses ends the job
// without a word. Drawing is in the printer's own device pixels, over its
// printable area, at its own resolution.
#pragma once

#include "platform/PendingFile.h"

#include <QPainter>
#include <QRect>

#include <string>

class QPrinter;
class QWidget;

class CPrinterDC {
public:
  explicit CPrinterDC(QPrinter& printer, QWidget* owner = nullptr);
  ~CPrinterDC();
  CPrinterDC(const CPrinterDC&) = delete;
  CPrinterDC& operator=(const CPrinterDC&) = delete;

  // Names the document and opens it; false when the printer cannot start.
  bool StartDoc(const std::string& documentName);
  bool StartPage();
  bool EndPage();
  // False when the document could not be finished (a PDF not written whole).
  bool EndDoc();
  void AbortDoc();
  bool IsStarted() const { return m_painter.isActive(); }

  QPainter& Painter() { return m_painter; }
  QPrinter& Printer() { return m_printer; }
  // The printable area's size in device pixels, with its origin at (0, 0).
  QRect DrawRect() const;
  int Resolution() const;

private:
  bool PrintsToFile() const;
  bool StartFile();
  bool FinishFile();
  // The printer names the file chosen again, not the temporary one.
  void RestoreTarget();

  QPrinter& m_printer;
  QWidget* m_owner;
  QPainter m_painter;
  int m_pagesStarted = 0;
  CPendingFile m_file;
  QString m_target;  // the file chosen, while a PDF is written beside it
};
