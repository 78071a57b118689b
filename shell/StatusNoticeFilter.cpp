/*
 * Posts every notice to the view, except that a device-status block is dropped while a choice is
 * unacknowledged, and an unchanged block is dropped unless a pass was asked for or kRepeatMs has
 * gone by since the last one passed. The last passed block, its length and its time are kept under
 * one mutex shared with PassNextStatus.
 */
#include "shell/StatusNoticeFilter.h"

#include "model/DataDefine.h"
#include "platform/Messages.h"

#include <algorithm>

static_assert(DEVICE_STATUS_SIZE == 16, "the filter keeps one whole status block");

CStatusNoticeFilter::CStatusNoticeFilter(TargetHandle view, std::function<bool()> choiceUnacknowledged, CClock& clock)
    : m_view(std::move(view)), m_choiceUnacknowledged(std::move(choiceUnacknowledged)), m_clock(clock) {}

BOOL CStatusNoticeFilter::Post(UINT msg, WPARAM wParam, LPARAM lParam) {
  // A stale block is not remembered either: the next fresh one is compared
  // with what the view last showed.
  if (msg == WM_DEVICE_STATUS && m_choiceUnacknowledged && m_choiceUnacknowledged()) return TRUE;
  if (msg == WM_DEVICE_STATUS && !StatusPasses(lParam)) return TRUE;  // the view shows it already
  return PostMessage(m_view, msg, wParam, lParam);
}

LRESULT CStatusNoticeFilter::Send(UINT msg, WPARAM wParam, LPARAM lParam) {
  return SendMessage(m_view.get(), msg, wParam, lParam);
}

void CStatusNoticeFilter::PassNextStatus() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_bPassNext = true;
}

bool CStatusNoticeFilter::StatusPasses(LPARAM length) {
  // The length is clamped so the copy and compare never go past the 16-entry block: 20 copies 16
  // entries, -3 copies none. The raw length is still what is compared and kept.
  const auto count = static_cast<size_t>(std::clamp<LPARAM>(length, 0, DEVICE_STATUS_SIZE));
  std::lock_guard<std::mutex> lock(m_mutex);
  const std::int64_t now = m_clock.NowMs();
  const bool same = length == m_nLength && std::equal(m_block.begin(), m_block.begin() + count, g_anDeviceStatus);
  // With kRepeatMs at 250, an identical block 100 ms after the last pass is dropped; at 250 ms it
  // passes and restarts the timer.
  if (same && !m_bPassNext && now - m_nPassedAt < kRepeatMs) return false;
  m_bPassNext = false;
  m_nLength = length;
  std::copy(g_anDeviceStatus, g_anDeviceStatus + count, m_block.begin());
  m_nPassedAt = now;
  return true;
}
