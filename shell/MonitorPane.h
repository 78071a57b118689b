// One pane of the communication monitor: multi-line text with scroll bars
// that grows at its end and keeps its last line in view. It holds at most
// a set number of characters: what is added beyond drops the oldest text,
// so a monitor fed for hours stays small and fast.
#pragma once

#include "platform/qt/Window.h"

#include <string>

class QPlainTextEdit;

class CMonitorPane : public CWindow {
public:
  static constexpr int DEFAULT_MAX_CHARACTERS = 200000;

  explicit CMonitorPane(QWidget* parent = nullptr, int id = 0);

  // Adds `text` where the pane's text ends ('\n' starts a new line) and
  // scrolls to the end.
  void Append(const std::string& text);
  void Clear();
  std::string Text() const;
  int LineCount() const;
  void SetMaxCharacters(int count);
  int MaxCharacters() const { return m_maxCharacters; }
  QPlainTextEdit* TextBox() const { return m_box; }
  // The last line is in view.
  bool ShowsEnd() const;

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void DropOldest();

  QPlainTextEdit* m_box;
  int m_maxCharacters = DEFAULT_MAX_CHARACTERS;
};
