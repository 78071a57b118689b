// What the main view asks of the output page alone: Tab or Return that
// reaches the view's key pre-translation while that page is shown first
// brings the focus into the page's delay fields (QRB517View.cpp). The other
// pages have nothing to do for those keys, so they do not implement it.
#pragma once

class IDelayFocusPage {
public:
  virtual ~IDelayFocusPage() = default;
  // No edit focused: the first visible delay field takes the focus (none
  // visible: the first band's frequency); an edit keeps it.
  virtual void FocusFirstDelayEdit() = 0;
};
