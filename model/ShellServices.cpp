/*
 * Keeps one process-wide IShellServices pointer in an atomic and forwards message boxes and
 * out-of-range notices to it; with none set, a message box answers MSGBOX_ANSWER_OK and a notice
 * is dropped.
 */
#include "model/IShellServices.h"

#include <atomic>

namespace {
std::atomic<IShellServices*> s_services{nullptr};
}

void SetShellServices(IShellServices* services) { s_services.store(services); }

IShellServices* GetShellServices() { return s_services.load(); }

int ShellMessageBox(const std::string& text, UINT type, int displayCode) {
  IShellServices* services = GetShellServices();
  return services ? services->MessageBox(text, type, displayCode) : MSGBOX_ANSWER_OK;
}

void ShellNoteOutOfRange(const OutOfRangeValue& value) {
  if (IShellServices* services = GetShellServices()) services->NoteOutOfRange(value);
}
