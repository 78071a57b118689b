/*
 * Sends STN_CLICKED to the parent for a left release inside a control with SS_NOTIFY; any other
 * release returns false.
 */
#include "StaticClick.h"

#include "ButtonMessages.h"

#include "platform/qt/Window.h"
#include "platform/qt/WindowStyles.h"

#include <QMouseEvent>

bool NotifyStaticClick(CWindow& control, const QMouseEvent* release) {
  if (release->button() != Qt::LeftButton || !(control.GetStyle() & SS_NOTIFY)) return false;
  if (!control.rect().contains(release->position().toPoint())) return false;
  control.NotifyParent(STN_CLICKED);
  return true;
}
