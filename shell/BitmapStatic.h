// A static that shows one bitmap of the image store (the view's title,
// 2828). It takes no clicks, so a press on it drags the window like the
// form background does.
#pragma once

#include "platform/qt/Window.h"

class CBitmapStatic : public CWindow {
public:
  explicit CBitmapStatic(QWidget* parent = nullptr, int id = 0);
  void SetBitmap(UINT id);
  UINT GetBitmap() const { return m_nBitmap; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  UINT m_nBitmap = 0;
};
