// A link view for benchmarks: its notices queue up and are pumped on the
// benchmark's own thread, its USB claims live in a folder of the caller's.
// Header only, since benchmarks do not link the test support library.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "support/LinkBareView.h"
#include "link/Net_Socket.h"

class CBenchRig : public CBareLinkView {
public:
  class Queue : public CMessageTarget {
  public:
    explicit Queue(CBenchRig& view) : m_view(view) {}
    BOOL Post(UINT msg, WPARAM wParam, LPARAM lParam) override {
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_posted.push_back({msg, wParam, lParam});
      }
      m_arrived.notify_one();
      return TRUE;
    }
    LRESULT Send(UINT msg, WPARAM wParam, LPARAM lParam) override {
      m_view.OnLinkMessage(msg, wParam, lParam);
      return 0;
    }
    void PumpOnce() {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_arrived.wait_for(lock, std::chrono::milliseconds(2), [this] { return !m_posted.empty(); });
      while (!m_posted.empty()) {
        const Posted next = m_posted.front();
        m_posted.pop_front();
        lock.unlock();
        m_view.OnLinkMessage(next.msg, next.wParam, next.lParam);
        lock.lock();
      }
    }

  private:
    struct Posted {
      UINT msg;
      WPARAM wParam;
      LPARAM lParam;
    };
    CBenchRig& m_view;
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<Posted> m_posted;
  };

  explicit CBenchRig(const std::string& claimFolder) : m_queue(*this) {
    GetUsbClaims().SetFolder(claimFolder);
    SetLinkNotifyTarget(UnownedTarget(m_queue));
    Command().SetNotifyWnd(UnownedTarget(m_queue));
    NetSocket().SetNotifyTarget(UnownedTarget(m_queue));
    NetSocket().SetPingCommand({"/bin/true"});
  }
  ~CBenchRig() override { StopThreads(); }

  // Pumps notices until `done` holds; false when the time ran out first.
  bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      m_queue.PumpOnce();
    }
    return true;
  }

protected:
  // Views with members of their own call this first in their destructor, so
  // no thread outlives those members; later calls do nothing.
  void StopThreads() {
    if (m_bStopped) return;
    m_bStopped = true;
    StopIoThread(FALSE);
    NetSocket().StopPing(FALSE);
  }

private:
  Queue m_queue;
  bool m_bStopped = false;
};
