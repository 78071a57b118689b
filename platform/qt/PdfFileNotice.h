// Says in the program's box, in its language, why a PDF file could not be
// written where the person chose: no such folder, no permission, a
// read-only disk, a full disk, or the system's reason in that language.
#pragma once

#include <string>

class CPendingFile;
class QWidget;

std::string PdfNotWrittenText(const CPendingFile& file, bool chinese);
// The box over `owner`, titled as the print dialog.
void ShowPdfNotWritten(const CPendingFile& file, QWidget* owner);
