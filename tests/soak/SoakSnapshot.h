// What a window shows, control by control: the text of every field and
// caption, the check of every button, the position of every fader, the
// choice of every list, and which controls are shown and enabled. Taken
// before and after the window loads itself again from the model, the two
// must agree: a control that changes was showing something the model does
// not hold.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

class QWidget;

class CSoakSnapshot {
public:
  // Every control inside `root` (at any depth), by identity, but those in
  // `leftOut`; the controls in `enablingLeftOut` are compared without their
  // enabled state.
  static CSoakSnapshot Of(QWidget& root, const std::set<const QWidget*>& enablingLeftOut = {},
                          const std::set<const QWidget*>& leftOut = {});
  // One line per control whose state differs ("CNumEdit 5203: '640' then '630'").
  std::vector<std::string> DifferencesTo(const CSoakSnapshot& later) const;
  std::size_t Size() const { return m_states.size(); }

private:
  struct State {
    std::string name;
    std::string shown;
  };
  std::map<const QWidget*, State> m_states;
};
