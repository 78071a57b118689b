// Dialog units: templates given in them (as the shell's dialogs are) scale
// with the dialog's font. The base units of a font are its average
// character width (of the 52 letters, rounded as the classic dialog manager
// rounds it) and its character cell height, in pixels at 96 dpi; a
// horizontal unit is a quarter of the width, a vertical one an eighth of
// the height. This is the one place that converts them.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

#include <string>

class CDialogUnits {
public:
  // The font a template names, at 96 dpi ("MS Shell Dlg" 8 when none is named).
  static QFont DialogFont(const std::string& face, int points);
  // Needs the running application (its fonts).
  static QSize BaseUnits(const QFont& font);
  // Each edge converted on its own, as a dialog maps a rectangle.
  static QRect ToPixels(const QRect& units, QSize base);
  static QSize ToPixels(QSize units, QSize base);
};
