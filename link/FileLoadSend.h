// What sends a preset file the door let through: it keeps the load's pass
// until the file is in the program, then queues the file's transfer with it.
#pragma once

#include "link/DoorPass.h"
#include "model/DeviceLoadSend.h"

class CLinkView;

class CFileLoadSend : public IDeviceLoadSend {
public:
  CFileLoadSend(CLinkView& view, CDoorPass pass, int kind);
  void SendLoaded() override;

private:
  CLinkView& m_view;
  CDoorPass m_pass;
  int m_kind;
};
