// What the model and the link need of the shell, from any thread: message
// boxes (shown on the UI thread; from another thread the box is posted and
// the call returns at once with OK) and the pages' refreshes; the values
// taken in that a field cannot show go to the deferred notices
// (DeferredNotices.h).
#pragma once

#include "model/IShellServices.h"

class CQRB517App;

class CShellServices : public IShellServices {
public:
  explicit CShellServices(CQRB517App& app) : m_app(app) {}
  int MessageBox(const std::string& text, UINT type, int displayCode) override;
  void NoteOutOfRange(const OutOfRangeValue& value) override;

private:
  CQRB517App& m_app;
};
