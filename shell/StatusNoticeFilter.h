// Stands between the link and the main view. The device answers every idle
// poll (a hundred a second) with its status block; the view needs to hear of
// a block that changed at once, and of an unchanged one only now and then
// (it re-asserts the device's current input), so an idle link does not wake
// the window thread for every poll. Every other notice passes as it comes.
//
// A block is stale, and never reaches the view, while a choice it reports
// on (the current input, its mode or source: system item 2) is not yet
// acknowledged: the link sends one request at a time under the queue's
// lock, so the device answered that poll before it took the choice. The
// view judges every block again as it acts on it (CLinkView::OnDeviceStatus),
// since a choice may come between the post and its turn; this only spares
// the window thread the blocks known to be stale when they arrive.
#pragma once

#include "platform/Clock.h"
#include "platform/TargetHandle.h"

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>

class CStatusNoticeFilter : public CMessageTarget {
public:
  // An unchanged block reaches the view at most this often.
  static constexpr std::int64_t kRepeatMs = 250;

  // `view` receives what passes; the status block is read from
  // g_anDeviceStatus, which the link fills just before it posts.
  // `choiceUnacknowledged` tells whether a choice the block reports on is not
  // yet acknowledged (asked on the link's thread, the send queue held); none:
  // never. The view's judge of it is CLinkView::IsInputChoiceUnacknowledged.
  explicit CStatusNoticeFilter(TargetHandle view, std::function<bool()> choiceUnacknowledged = {},
                               CClock& clock = GetClock());

  BOOL Post(UINT msg, WPARAM wParam, LPARAM lParam) override;
  LRESULT Send(UINT msg, WPARAM wParam, LPARAM lParam) override;

  // The next status passes whatever it holds (a new link, a choice the
  // device may not have taken).
  void PassNextStatus();

private:
  bool StatusPasses(LPARAM length);

  TargetHandle m_view;
  std::function<bool()> m_choiceUnacknowledged;
  CClock& m_clock;
  std::mutex m_mutex;
  bool m_bPassNext = true;
  LPARAM m_nLength = 0;
  std::array<int, 16> m_block{};
  std::int64_t m_nPassedAt = 0;
};
