// What the main view asks of a channel page it hosts. A page window that
// also implements this hears when the view shows it and when the language
// changes; a page without it is only shown and hidden.
#pragma once

class IViewPage {
public:
  virtual ~IViewPage() = default;
  // The view has just shown the page through its page buttons: the output
  // page reloads its current channel, the level/delay page reloads itself.
  virtual void OnShownByView() {}
  virtual void SetLanguage() {}
  // The output page: the strips of `output`'s link group lose their
  // highlight, and after the link tables were reset every output is on its
  // own (L/R link button unchecked, EQ graph redrawn).
  virtual void ClearLinkedHighlights(int /*output*/) {}
  virtual void OnLinksReset() {}
};
