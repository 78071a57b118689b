// Helpers of the control suites beyond the input helpers of QtTestApp.
#pragma once

#include "QtTestApp.h"

#include <QColor>

class QWidget;

// Makes `w` paint itself in one colour (a page behind transparent controls).
void FillBackground(QWidget* w, const QColor& colour);
