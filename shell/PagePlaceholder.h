// What a page host shows until its channel page is built: the page's name
// on the page's ground, so the frame, the page switch and the link can be
// used and seen.
#pragma once

#include "platform/qt/Window.h"

#include <string>

class CPagePlaceholder : public CWindow {
public:
  // `captionImage`: the image id that shows the name (0: the name is written
  // as text).
  CPagePlaceholder(QWidget* parent, const std::string& english, const std::string& chinese, int captionImage = 0);
  std::string Title() const;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  std::string m_english;
  std::string m_chinese;
  int m_captionImage;
};
