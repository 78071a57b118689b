/*
 * Paints every dialog of this class with the link dialogs' shared ground.
 */
#include "shell/GroundDialog.h"

#include "shell/LinkDialogLook.h"

#include <QPainter>

void CGroundDialog::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintLinkDialogGround(*this, painter);
}
