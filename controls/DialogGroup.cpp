#include "DialogGroup.h"

#include "platform/qt/Window.h"
#include "platform/qt/WindowStyles.h"

#include <algorithm>

std::vector<CWindow*> DialogGroupOf(const CWindow& control) {
  QWidget* parent = control.parentWidget();
  if (!parent) return {const_cast<CWindow*>(&control)};
  std::vector<CWindow*> siblings;
  for (QObject* child : parent->children()) {
    if (auto* w = dynamic_cast<CWindow*>(child); w && !w->isWindow()) siblings.push_back(w);
  }
  const auto self = std::find(siblings.begin(), siblings.end(), &control);
  if (self == siblings.end()) return {const_cast<CWindow*>(&control)};
  auto first = self;
  while (first != siblings.begin() && !((*first)->GetStyle() & WS_GROUP)) --first;
  auto last = self + 1;
  while (last != siblings.end() && !((*last)->GetStyle() & WS_GROUP)) ++last;
  return {first, last};
}
