// Hands the serial worker's bytes to the command object's serial entry.
#pragma once

#include "link/KTVCommand.h"
#include "link/SerialPort.h"

class CSerialCommandReceiver : public ISerialReceiver {
public:
  explicit CSerialCommandReceiver(CKTVCommand& command) : m_command(command) {}
  int OnSerialByte(BYTE byte) override { return m_command.OnSerialByte(byte); }
  void ResetReceiver() override { m_command.ResetReceiver(); }
  void OnRequestWritten(const CSendData& request) override { m_command.OnRequestWritten(request); }

private:
  CKTVCommand& m_command;
};
