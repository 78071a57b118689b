#include "link/SendDataQueue.h"

void CSendDataQueue::Append(std::unique_ptr<CSendData> record) {
  if (record) m_records.push_back(std::move(record));
}

CSendData* CSendDataQueue::GetAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return m_records[static_cast<size_t>(index)].get();
}

std::unique_ptr<CSendData> CSendDataQueue::TakeHead() {
  if (m_records.empty()) return nullptr;
  std::unique_ptr<CSendData> head = std::move(m_records.front());
  m_records.pop_front();
  return head;
}
