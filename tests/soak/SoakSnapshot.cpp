// Built only where the window layer is.
#if __has_include(<QApplication>)
#include "SoakSnapshot.h"

#include "SoakWidgets.h"

#include "controls/BitButton.h"
#include "controls/BitmapSlider.h"
#include "controls/ComBoxBtn.h"
#include "controls/XPButton.h"
#include "platform/qt/Edit.h"
#include "platform/qt/Window.h"

#include <QLineEdit>

namespace {

// Builds one comparable line: visibility, "disabled" only when `withEnabling` is set, the text (an
// edit's inner line edit when it has one), then a check mark, slider position or list choice. For
// example: "shown disabled 'Gain' at 12".
std::string StateOf(const CWindow& w, bool withEnabling) {
  std::string state =
      std::string(w.isVisible() ? "shown" : "hidden") + (w.isEnabled() || !withEnabling ? "" : " disabled");
  if (const auto* edit = dynamic_cast<const CEdit*>(&w)) {
    state += " '" + (edit->LineEdit() ? edit->LineEdit()->text().toStdString() : edit->GetWindowText()) + "'";
  } else {
    state += " '" + w.GetWindowText() + "'";
  }
  if (const auto* b = dynamic_cast<const CBitButton*>(&w)) state += b->GetCheck() ? " checked" : "";
  if (const auto* b = dynamic_cast<const CXPButton*>(&w)) state += b->GetCheck() ? " checked" : "";
  if (const auto* f = dynamic_cast<const CBitmapSlider*>(&w)) state += " at " + std::to_string(f->GetPos());
  if (const auto* l = dynamic_cast<const CComBoxBtn*>(&w)) state += " choice " + std::to_string(l->GetCurSel());
  return state;
}

}  // namespace

// Records every window under `root` by pointer, with its description and state.
CSoakSnapshot CSoakSnapshot::Of(QWidget& root, const std::set<const QWidget*>& enablingLeftOut,
                                const std::set<const QWidget*>& leftOut) {
  CSoakSnapshot snapshot;
  for (const CWindow* w : CSoakWidgets::WindowsIn(root)) {
    // Popups (drop lists) are the lists' own, not what the window shows.
    if (w->window() != root.window() || leftOut.count(w)) continue;
    snapshot.m_states[w] = {CSoakWidgets::Describe(*w), StateOf(*w, enablingLeftOut.count(w) == 0)};
  }
  return snapshot;
}

// Only windows in this snapshot are checked, named as this snapshot described them. Windows that
// appear only in `later` are not reported, and only the state lines are compared.
std::vector<std::string> CSoakSnapshot::DifferencesTo(const CSoakSnapshot& later) const {
  std::vector<std::string> differences;
  for (const auto& [w, state] : m_states) {
    const auto after = later.m_states.find(w);
    if (after == later.m_states.end()) {
      differences.push_back(state.name + ": gone");
    } else if (after->second.shown != state.shown) {
      differences.push_back(state.name + ": " + state.shown + " then " + after->second.shown);
    }
  }
  return differences;
}

#endif
