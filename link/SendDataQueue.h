// The first-in first-out list of send records; index 0 is the head, the
// frame on the wire. The queue owns its records and frees what it still
// holds when it is destroyed; the head may be shared (ShareHead) with the
// I/O thread, which then keeps it alive until its exchange is over, cleared
// from the queue or not. Callers hold g_csSendQueue.
#pragma once

#include <deque>
#include <memory>

#include "protocol/SendData.h"

class CSendDataQueue {
public:
  void Append(std::unique_ptr<CSendData> record);
  // `record` becomes the head, ahead of every record queued.
  void Prepend(std::unique_ptr<CSendData> record);
  int GetCount() const { return static_cast<int>(m_records.size()); }
  bool IsEmpty() const { return m_records.empty(); }
  // The record at `index` (0 = head), or null.
  CSendData* GetAt(int index) const;
  CSendData* GetHead() const { return GetAt(0); }
  // The head, kept alive for the caller whatever the queue does after; null when empty.
  std::shared_ptr<CSendData> ShareHead() const;
  // The head leaves the queue; nothing when empty.
  void RemoveHead();
  void RemoveAll() { m_records.clear(); }

private:
  std::deque<std::shared_ptr<CSendData>> m_records;
};
