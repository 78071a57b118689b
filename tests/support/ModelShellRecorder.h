// A shell-services double for model tests: records every message box
// instead of showing anything, and answers with a set button; records the
// values noted as out of range too.
// Installs itself for its lifetime.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "model/IShellServices.h"

struct RecordedMessageBox {
  std::string text;
  UINT type = 0;
  int displayCode = 0;
};

class CModelShellRecorder : public IShellServices {
public:
  CModelShellRecorder();
  ~CModelShellRecorder() override;

  int MessageBox(const std::string& text, UINT type, int displayCode) override;
  void NoteOutOfRange(const OutOfRangeValue& value) override;

  std::vector<RecordedMessageBox> Boxes() const;
  std::vector<OutOfRangeValue> OutOfRange() const;
  void SetAnswer(int answer);
  void Clear();

private:
  mutable std::mutex m_mutex;
  std::vector<RecordedMessageBox> m_boxes;
  std::vector<OutOfRangeValue> m_outOfRange;
  int m_nAnswer = MSGBOX_ANSWER_OK;
  IShellServices* m_pPrevious = nullptr;
};
