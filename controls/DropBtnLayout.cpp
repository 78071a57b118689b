/*
 * Places the arrow triangle at the right and the caption to its left, both from the client size;
 * ArrowBounds boxes the triangle from its corners.
 */
#include "DropBtnLayout.h"

#include <algorithm>

CDropBtnLayout::CDropBtnLayout(QSize client, int arrowWidth) {
  const int width = std::max(arrowWidth, 2);
  const int height = width / 2;
  const int right = client.width() - ARROW_RIGHT_MARGIN;
  const int left = right - width;
  const int top = (client.height() - height) / 2;
  m_arrow = {QPoint(left, top), QPoint(right, top), QPoint(left + width / 2, top + height)};
  // The caption's width never goes negative: on a narrow button its right edge stops at x = 5.
  const int textRight = std::max(TEXT_LEFT, left - ARROW_GAP);
  m_text = QRect(TEXT_LEFT, 0, textRight - TEXT_LEFT, client.height());
}

QRect CDropBtnLayout::ArrowBounds() const {
  return QRect(m_arrow[0], QPoint(m_arrow[1].x(), m_arrow[2].y())).normalized();
}
