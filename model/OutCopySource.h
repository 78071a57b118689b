// The output the strips marked as the source of a channel copy.
#pragma once

class COutCopySource {
public:
  COutCopySource() { Reset(); }

  void Reset();
  void SetSource(int output);
  int GetSource() const { return m_nSource; }
  int IsMarked(int output) const { return (output >= 0 && output < 8) ? m_anMarked[output] : 0; }

private:
  int m_nSource = -1;
  int m_anMarked[8] = {};
};

extern COutCopySource g_OutCopySource;
