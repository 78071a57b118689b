// The firmware-update dialog's status line as the link sees it
// (g_pCurHexUpTip). Any thread may set a text: it is queued and the dialog
// is told by a posted message, so the line changes on the UI thread in the
// order the texts came, whichever thread set them. The object outlives every
// dialog, since a link thread may still hold the pointer for a moment after
// the dialog has gone; texts for a dialog that is gone are dropped.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "link/StatusTextSink.h"
#include "platform/MessageTarget.h"
#include "platform/Messages.h"

// Posted to the dialog for each text queued.
constexpr UINT WM_UPDATE_TIP = WM_USER + 201;

class CUpdateStatusText : public IStatusTextSink {
public:
  static CUpdateStatusText& Instance();

  // The dialog that shows the texts from now on (null: none); what was
  // queued for another is forgotten.
  void Bind(std::shared_ptr<CMessageTarget> dialog);
  void SetText(const std::string& utf8) override;
  // UI thread, on WM_UPDATE_TIP: the next text; false when none is queued.
  bool TakeText(std::string& text);

private:
  CUpdateStatusText() = default;

  std::mutex m_mutex;
  std::shared_ptr<CMessageTarget> m_dialog;
  std::deque<std::string> m_texts;
};
