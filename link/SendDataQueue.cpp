// The send queue's records, the one on the wire kept alive while it is there.
#include "link/SendDataQueue.h"

void CSendDataQueue::Append(std::unique_ptr<CSendData> record) {
  if (record) m_records.push_back(std::move(record));
}

void CSendDataQueue::Prepend(std::unique_ptr<CSendData> record) {
  if (record) m_records.push_front(std::move(record));
}

CSendData* CSendDataQueue::GetAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return m_records[static_cast<size_t>(index)].get();
}

std::shared_ptr<CSendData> CSendDataQueue::ShareHead() const { return m_records.empty() ? nullptr : m_records.front(); }

void CSendDataQueue::RemoveHead() {
  if (!m_records.empty()) m_records.pop_front();
}
