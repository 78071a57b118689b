/*
 * Words the notice shown when a PDF file could not be written. The sentence is chosen from the
 * file's write fault and the language, names either the folder or the file, and adds the system's
 * reason where the sentence has room for it. ShowPdfNotWritten builds that text and passes it as a
 * warning through ShowMessageBox.
 */
#include "PdfFileNotice.h"

#include "DialogWindow.h"
#include "MessageBoxPresenter.h"

#include "platform/PendingFile.h"
#include "platform/SystemErrorText.h"

#include <QString>

#include <filesystem>

namespace {

// %1: the folder or the file, as the reason names it; %2: the system's
// reason, in the box's language.
struct PdfNoticeTexts {
  const char* caption;
  const char* noFolder;
  const char* noPermission;
  const char* readOnly;
  const char* diskFull;
  const char* notWhole;
  const char* notWholeUnsaid;  // the system gave no reason
  const char* other;
};

// Both tables keep the same order of fields and the same %1/%2 placeholders, since PdfNoticeFor
// picks by field and PdfNotWrittenText fills by placeholder.
const PdfNoticeTexts kEnglishPdfNotice = {
    "Print",
    "The PDF file cannot be saved: the folder does not exist.\n%1",
    "The PDF file cannot be saved: there is no permission to write in the folder.\n%1",
    "The PDF file cannot be saved: the disk is read-only.\n%1",
    "The PDF file cannot be saved whole: the disk is full.\n%1",
    "The PDF file cannot be saved whole: %2.\n%1",
    "The PDF file cannot be saved whole.\n%1",
    "The PDF file cannot be saved: %2.\n%1",
};

const PdfNoticeTexts kChinesePdfNotice = {
    "打印",
    "无法保存 PDF 文件：文件夹不存在。\n%1",
    "无法保存 PDF 文件：没有写入此文件夹的权限。\n%1",
    "无法保存 PDF 文件：磁盘为只读。\n%1",
    "无法完整保存 PDF 文件：磁盘已满。\n%1",
    "无法完整保存 PDF 文件：%2。\n%1",
    "无法完整保存 PDF 文件。\n%1",
    "无法保存 PDF 文件：%2。\n%1",
};

const char* PdfNoticeFor(const PdfNoticeTexts& texts, const CPendingFile& file) {
  switch (file.Fault()) {
    case FileWriteFault::NoFolder: return texts.noFolder;
    case FileWriteFault::NoPermission: return texts.noPermission;
    case FileWriteFault::ReadOnly: return texts.readOnly;
    case FileWriteFault::DiskFull: return texts.diskFull;
    // A NotWhole fault with no system reason uses the sentence without %2, so no empty reason is
    // printed.
    case FileWriteFault::NotWhole: return file.SystemReason().empty() ? texts.notWholeUnsaid : texts.notWhole;
    default: return texts.other;
  }
}

// A missing, closed or read-only folder is named by itself; anything else
// by the file.
std::string PdfPlaceNamed(const CPendingFile& file) {
  const FileWriteFault fault = file.Fault();
  if (fault == FileWriteFault::NoFolder || fault == FileWriteFault::NoPermission || fault == FileWriteFault::ReadOnly)
    return std::filesystem::path(file.Target()).parent_path().string();
  return file.Target();
}

}  // namespace

std::string PdfNotWrittenText(const CPendingFile& file, bool chinese) {
  const PdfNoticeTexts& texts = chinese ? kChinesePdfNotice : kEnglishPdfNotice;
  const QString text = QString::fromUtf8(PdfNoticeFor(texts, file));
  const QString place = QString::fromStdString(PdfPlaceNamed(file));
  // Only the system's own reason has a place of its own.
  if (!text.contains(QLatin1String("%2"))) return text.arg(place).toStdString();
  return text.arg(place, QString::fromStdString(SystemErrorText(file.SystemError(), chinese))).toStdString();
}

void ShowPdfNotWritten(const CPendingFile& file, QWidget* owner) {
  const bool chinese = CDialogWindow::LanguageIsChinese();
  // The caption comes from the same language table as the text, and no auto-close time is given.
  ShowMessageBox(PdfNotWrittenText(file, chinese), (chinese ? kChinesePdfNotice : kEnglishPdfNotice).caption,
                 MB_OK | MB_ICONWARNING, 0, owner);
}
