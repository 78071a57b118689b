// The communication monitor (template 109): what was written to the device
// and what was read from it, each in its own pane, with time stamps on
// request and a Clear button. The view makes it once, hidden, at its first
// display and keeps it in g_pLockDataDlg; nothing in the program shows or
// feeds it, but it can be shown and fed (ShowMonitor, AppendWritten,
// AppendRead). Its panes keep only their newest text beyond a bound.
#pragma once

#include "controls/BitButton.h"
#include "platform/qt/DialogWindow.h"
#include "platform/qt/Edit.h"
#include "shell/MonitorPane.h"

#include <string>

constexpr int IDD_LOCK_DATA = 109;
constexpr int IDC_LOCK_WRITTEN = 1221;
constexpr int IDC_LOCK_READ = 1024;
constexpr int IDC_LOCK_CLEAR = 1222;
constexpr int IDC_LOCK_SPARE_1 = 1884;
constexpr int IDC_LOCK_SPARE_2 = 1885;

class CLockDataDlg;
extern CLockDataDlg* g_pLockDataDlg;

class CLockDataDlg : public CDialogWindow {
public:
  // A window of its own over `owner` (made, not shown: Create).
  explicit CLockDataDlg(QWidget* owner = nullptr);
  ~CLockDataDlg() override;
  // Lays the monitor out from its template, hidden.
  BOOL Create();

  // Empties both panes and shows the window.
  void ShowMonitor();
  // Adds `text` to the written (1221) or read (1024) pane; with `stamp` 1
  // then " (" + the seconds of the performance counter + ")", with
  // `lineEnd` 1 then a line end.
  void AppendWritten(const std::string& text, int stamp, int lineEnd);
  void AppendRead(const std::string& text, int stamp, int lineEnd);
  // Button 1222: empties both panes.
  void OnClear();

  CMonitorPane& WrittenPane() { return m_written; }
  CMonitorPane& ReadPane() { return m_read; }
  CBitButton& ClearButton() { return m_clear; }

protected:
  void DoDataExchange() override;
  BOOL OnInitDialog() override;
  bool OnCommand(int id, UINT code) override;
  void paintEvent(QPaintEvent* event) override;

private:
  static void Append(CMonitorPane& pane, const std::string& text, int stamp, int lineEnd);

  CMonitorPane m_written;
  CMonitorPane m_read;
  CBitButton m_clear;
  // Looked up at set-up; nothing uses them.
  CWindow* m_pSpare1 = nullptr;
  CWindow* m_pSpare2 = nullptr;
};
