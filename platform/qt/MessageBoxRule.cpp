/*
 * Maps a message-box type to its buttons and to the answers that Return and closing give.
 */
#include "MessageBoxRule.h"

#include "MessageBoxPresenter.h"

namespace {

const MessageBoxButton kOk = {IDOK, "OK", "确定"};
const MessageBoxButton kCancel = {IDCANCEL, "Cancel", "取消"};
const MessageBoxButton kYes = {IDYES, "YES", "是"};
const MessageBoxButton kNo = {IDNO, "NO", "否"};
const MessageBoxButton kQuit = {IDCANCEL, "Quit", "退出"};

}  // namespace

const MessageBoxRule& MessageBoxRuleOf(UINT type) {
  static const MessageBoxRule ok = {{kOk}, IDOK, IDOK};
  static const MessageBoxRule okCancel = {{kOk, kCancel}, IDOK, IDCANCEL};
  static const MessageBoxRule yesNoCancel = {{kYes, kNo, kCancel}, IDYES, IDCANCEL};
  static const MessageBoxRule yesNo = {{kYes, kNo}, IDYES, IDNO};
  static const MessageBoxRule quit = {{kQuit}, IDCANCEL, IDCANCEL};
  // Icon bits are masked off: MB_YESNO | MB_ICONQUESTION (0x24) reads as 0x4 and gets Yes/No;
  // MB_OKCANCEL and any unlisted type fall through to OK/Cancel.
  switch (type & MB_TYPEMASK) {
    case MB_OK: return ok;
    case MB_YESNOCANCEL: return yesNoCancel;
    case MB_YESNO: return yesNo;
    case MB_QUIT: return quit;
    default: return okCancel;
  }
}
