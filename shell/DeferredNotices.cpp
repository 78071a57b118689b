/*
 * Collects out-of-range values met while data are taken in and reports them together in one
 * message box. Add keeps one entry per field and, unless the transfer display is up, calls
 * ShowPending. ShowPending queues a single ShowNow on the application's event loop, and m_bPosted
 * limits this to one queued call at a time.
 */
#include "shell/DeferredNotices.h"

#include "model/IShellServices.h"
#include "model/LangText.h"
#include "model/ShellGlobals.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "shell/DisplayDlg.h"
#include "shell/QRB517App.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>

namespace {

const char* const kHeadEn =
    "Some values read lie outside what their fields can show. Each such field shows the nearest value it can; "
    "the value read is kept until you change that field.";
const char* const kHeadCn =
    "部分读取的数值超出了输入框所能显示的范围。输入框显示最接近的可用值；在您修改该输入框之前，读取的数值保持不变。";

// "CH5 compressor ratio: the value read (code 0) lies outside 1:1 to 20.0:1; the field shows 1:1."
std::string LineOf(const OutOfRangeValue& value, bool chinese) {
  const std::string code = std::to_string(value.value);
  return LangText(chinese,
                  Zh(value.field.cn + "：读取的数值（代码 " + code + "）超出 " + value.lowest.cn + " 至 " +
                     value.highest.cn + "；输入框显示 " + value.shown.cn + "。"),
                  En(value.field.en + ": the value read (code " + code + ") lies outside " + value.lowest.en + " to " +
                     value.highest.en + "; the field shows " + value.shown.en + "."));
}

}  // namespace

CDeferredNotices& CDeferredNotices::Instance() {
  // A function-local static, built on the first call, so the queued lambda's captured this stays
  // valid.
  static CDeferredNotices notices;
  return notices;
}

void CDeferredNotices::Add(const OutOfRangeValue& value) {
  auto same = std::find_if(m_pending.begin(), m_pending.end(),
                           [&value](const OutOfRangeValue& kept) { return kept.field == value.field; });
  // A repeat for a field overwrites the kept entry in place, so it keeps its first position in the
  // box.
  if (same != m_pending.end()) {
    *same = value;
  } else {
    m_pending.push_back(value);
  }
  if (!Covered()) ShowPending();
}

void CDeferredNotices::ShowPending() {
  QCoreApplication* application = QCoreApplication::instance();
  // Without an application object nothing is queued and the values stay kept. A call made while
  // one is already queued adds nothing, since ShowNow reads the list as it is when it runs.
  if (m_bPosted || m_pending.empty() || !application) return;
  m_bPosted = true;
  QMetaObject::invokeMethod(
      application, [this] { ShowNow(); }, Qt::QueuedConnection);
}

void CDeferredNotices::ShowNow() {
  // The flag drops first so a value arriving after this point can queue a new call. While the
  // display covers the windows, the values wait for EndProgress to call ShowPending.
  m_bPosted = false;
  if (Covered() || m_pending.empty()) return;
  const bool chinese = g_bChinese != 0;
  const std::string text = TextOf(m_pending, chinese);
  // Cleared first: a value met while the box is open gets a box of its own.
  m_pending.clear();
  AppMessageBox(text, MB_OK, LangPromptCode());
}

bool CDeferredNotices::Covered() { return g_pDisplayDlg && g_pDisplayDlg->isVisible(); }

std::string CDeferredNotices::TextOf(const std::vector<OutOfRangeValue>& values, bool chinese) {
  std::string text = LangText(chinese, Zh(kHeadCn), En(kHeadEn));
  text += "\n";
  // Each value adds a newline and then its line, so a blank line separates the heading from the
  // first value.
  for (const OutOfRangeValue& value : values) text += "\n" + LineOf(value, chinese);
  return text;
}

void CDeferredNotices::Clear() {
  m_pending.clear();
  // If a queued ShowNow is still to come, it finds the list empty and does nothing.
  m_bPosted = false;
}
