// One print job's drawing surface on Qt's printer, in the steps a spooler
// document takes: start the document, start and end each page, end it, or
// abort it (a PDF left half written is removed). Drawing is in the
// printer's own device pixels, over its printable area, at its own
// resolution.
#pragma once

#include <QPainter>
#include <QRect>

#include <string>

class QPrinter;

class CPrinterDC {
public:
  explicit CPrinterDC(QPrinter& printer);
  ~CPrinterDC();
  CPrinterDC(const CPrinterDC&) = delete;
  CPrinterDC& operator=(const CPrinterDC&) = delete;

  // Names the document and opens it; false when the printer cannot start.
  bool StartDoc(const std::string& documentName);
  bool StartPage();
  bool EndPage();
  void EndDoc();
  void AbortDoc();
  bool IsStarted() const { return m_painter.isActive(); }

  QPainter& Painter() { return m_painter; }
  QPrinter& Printer() { return m_printer; }
  // The printable area's size in device pixels, with its origin at (0, 0).
  QRect DrawRect() const;
  int Resolution() const;

private:
  QPrinter& m_printer;
  QPainter m_painter;
  int m_pagesStarted = 0;
};
