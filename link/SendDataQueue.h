// The first-in first-out list of send records; index 0 is the head, the
// frame on the wire. The queue owns its records and frees what it still
// holds when it is destroyed.
#pragma once

#include <deque>
#include <memory>

#include "protocol/SendData.h"

class CSendDataQueue {
public:
  void Append(std::unique_ptr<CSendData> record);
  int GetCount() const { return static_cast<int>(m_records.size()); }
  bool IsEmpty() const { return m_records.empty(); }
  // The record at `index` (0 = head), or null.
  CSendData* GetAt(int index) const;
  CSendData* GetHead() const { return GetAt(0); }
  // Takes the head out of the queue; null when empty.
  std::unique_ptr<CSendData> TakeHead();
  void RemoveAll() { m_records.clear(); }

private:
  std::deque<std::unique_ptr<CSendData>> m_records;
};
