// Helpers of the control suites beyond the input helpers of QtTestApp.
#pragma once

#include "QtTestApp.h"

#include <QColor>
#include <QImage>
#include <QPointF>

#include <string>

class CEdit;
class QWidget;

// Makes `w` paint itself in one colour (a page behind transparent controls).
void FillBackground(QWidget* w, const QColor& colour);
// Replaces an edit's text as a person does: gives it the focus, selects
// all, deletes it and types each character.
void RetypeText(CEdit& edit, const std::string& text);
// A pixel within one of `at` whose colour is close to `c` (each channel
// within `tolerance`): a curve's ink, wherever anti-aliasing put it.
bool ColourNear(const QImage& image, QPointF at, QColor c, int tolerance = 40);
