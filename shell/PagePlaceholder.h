// What a page host shows until its channel page is built: the page's name
// on the page's ground, so the frame, the page switch and the link can be
// used and seen.
#pragma once

#include "platform/qt/Window.h"
#include "shell/ShellArt.h"

#include <string>

class CPagePlaceholder : public CWindow {
public:
  // The name is shown by the art's image (drawn once, in the language shown).
  CPagePlaceholder(QWidget* parent, const PlaceholderArt& art);
  std::string Title() const;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  const PlaceholderArt& m_art;
};
