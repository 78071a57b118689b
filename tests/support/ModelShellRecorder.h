// A shell-services double for model tests: records every message box and
// page refresh instead of showing anything, and answers with a set button.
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
  void RefreshInputSource() override { Note("RefreshInputSource"); }
  void CheckMapLock() override { Note("CheckMapLock"); }
  void ApplyMapLock() override { Note("ApplyMapLock"); }
  void ShowInputChannel(int channel) override { Note("ShowInputChannel " + std::to_string(channel)); }
  void UpdateOutputLamps() override { Note("UpdateOutputLamps"); }
  void ClearOutputLamps() override { Note("ClearOutputLamps"); }

  std::vector<RecordedMessageBox> Boxes() const;
  std::vector<std::string> Notices() const;
  void SetAnswer(int answer);
  void Clear();

private:
  void Note(const std::string& notice);

  mutable std::mutex m_mutex;
  std::vector<RecordedMessageBox> m_boxes;
  std::vector<std::string> m_notices;
  int m_nAnswer = MSGBOX_ANSWER_OK;
  IShellServices* m_pPrevious = nullptr;
};
