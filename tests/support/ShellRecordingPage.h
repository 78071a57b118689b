// A page that records what the view tells it, hook by hook, for the suites
// of the view and of the pages' contract. Register it with
// CScopedPageFactory(page, CShellRecordingPage::Factory(&log)).
#pragma once

#include "platform/qt/Window.h"
#include "shell/PageRegistry.h"
#include "shell/ViewPage.h"

#include <string>
#include <vector>

class CShellRecordingPage : public CWindow, public IViewPage {
public:
  // Every hook call of every recording page built by the factory, in order:
  // "<page name>.<hook>" with its arguments ("output.OnDeviceInputChannel 3 2").
  using Log = std::vector<std::string>;
  CShellRecordingPage(QWidget* parent, std::string name, Log* log);
  // A factory of pages named `name` writing to `log`; the last one built is
  // kept in `*built` when given.
  static PageFactory Factory(std::string name, Log* log, CShellRecordingPage** built = nullptr);

  int Count(const std::string& hook) const;
  const std::string& Name() const { return m_name; }

  CWindow& PageWindow() override { return *this; }
  void OnShownByView() override { Note("OnShownByView"); }
  void RefreshFromModel() override { Note("RefreshFromModel"); }
  void SetLanguage() override { Note("SetLanguage"); }
  void OnDeviceStatus(const COutputLevelReadings& /*readings*/) override { Note("OnDeviceStatus"); }
  void OnDeviceInputChannel(int source, int channel) override {
    Note("OnDeviceInputChannel " + std::to_string(source) + " " + std::to_string(channel));
  }
  void OnLinkClosed() override { Note("OnLinkClosed"); }
  void RefreshInputSource() override { Note("RefreshInputSource"); }
  void OnInputSourceChanged() override { Note("OnInputSourceChanged"); }
  void ApplyMapLock() override { Note("ApplyMapLock"); }
  void CheckMapLock() override { Note("CheckMapLock"); }
  void ClearLinkedHighlights(int output) override { Note("ClearLinkedHighlights " + std::to_string(output)); }
  void OnLinksReset() override { Note("OnLinksReset"); }
  void OnModelChanged(ModelChange change) override { Note("OnModelChanged " + std::to_string(int(change))); }
  void OnMoveKey() override { Note("OnMoveKey"); }

private:
  void Note(const std::string& hook);

  std::string m_name;
  Log* m_log;
  std::vector<std::string> m_own;
};
