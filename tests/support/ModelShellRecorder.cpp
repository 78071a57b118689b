/*
 * A shell-services double that takes the place of the current services when built and puts the
 * previous ones back when destroyed, so recorders destroyed in reverse order can nest. Every
 * member takes the one mutex, so model threads may call it while a test reads copies of the lists.
 */
#include "support/ModelShellRecorder.h"

CModelShellRecorder::CModelShellRecorder() : m_pPrevious(GetShellServices()) { SetShellServices(this); }

CModelShellRecorder::~CModelShellRecorder() { SetShellServices(m_pPrevious); }

int CModelShellRecorder::MessageBox(const std::string& text, UINT type, int displayCode) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_boxes.push_back({text, type, displayCode});
  // Returns whatever answer SetAnswer last set, at the time of the call.
  return m_nAnswer;
}

void CModelShellRecorder::NoteOutOfRange(const OutOfRangeValue& value) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_outOfRange.push_back(value);
}

std::vector<OutOfRangeValue> CModelShellRecorder::OutOfRange() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_outOfRange;
}

std::vector<RecordedMessageBox> CModelShellRecorder::Boxes() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_boxes;
}

void CModelShellRecorder::SetAnswer(int answer) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_nAnswer = answer;
}

// Clears the records but keeps the answer that was set.
void CModelShellRecorder::Clear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_boxes.clear();
  m_outOfRange.clear();
}
