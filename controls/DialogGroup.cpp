#include "DialogGroup.h"

#include "platform/qt/DialogWindow.h"
#include "platform/qt/Window.h"
#include "platform/qt/WindowStyles.h"

#include <algorithm>

namespace {

// The sibling controls in template order: a dialog stacks its template's
// controls (which reorders its children), so their place in the template
// is what counts; controls the template does not list follow in creation order.
std::vector<CWindow*> SiblingsInTemplateOrder(const QWidget& parent) {
  std::vector<CWindow*> siblings;
  for (QObject* child : parent.children()) {
    if (auto* w = dynamic_cast<CWindow*>(child); w && !w->isWindow()) siblings.push_back(w);
  }
  const auto* dialog = dynamic_cast<const CDialogWindow*>(&parent);
  const DialogTemplate* t = dialog ? dialog->Template() : nullptr;
  if (!t) return siblings;
  auto rank = [t](const CWindow* w) {
    const ControlTemplate* c = t->FindControl(w->GetDlgCtrlID());
    return c ? c - t->controls.data() : static_cast<std::ptrdiff_t>(t->controls.size());
  };
  std::stable_sort(siblings.begin(), siblings.end(), [&](CWindow* a, CWindow* b) { return rank(a) < rank(b); });
  return siblings;
}

}  // namespace

std::vector<CWindow*> DialogGroupOf(const CWindow& control) {
  QWidget* parent = control.parentWidget();
  if (!parent) return {const_cast<CWindow*>(&control)};
  std::vector<CWindow*> siblings = SiblingsInTemplateOrder(*parent);
  const auto self = std::find(siblings.begin(), siblings.end(), &control);
  if (self == siblings.end()) return {const_cast<CWindow*>(&control)};
  auto first = self;
  while (first != siblings.begin() && !((*first)->GetStyle() & WS_GROUP)) --first;
  auto last = self + 1;
  while (last != siblings.end() && !((*last)->GetStyle() & WS_GROUP)) ++last;
  return {first, last};
}
