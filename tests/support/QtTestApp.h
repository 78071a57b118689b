// One QApplication for a GUI test binary, created at first use (offscreen
// when no platform was chosen), and helpers that feed widgets synthetic
// input without a real pointer.
#pragma once

#include <QPoint>
#include <QImage>

#include <gtest/gtest.h>

class QWidget;

void EnsureQApplication();
// Runs the event loop until `ms` have passed (posted events and timers run).
void PumpEvents(int ms = 0);

// Synthetic mouse input, delivered at once.
void SendMouseMove(QWidget* w, QPoint pos, Qt::MouseButtons buttons = Qt::NoButton);
void SendMousePress(QWidget* w, QPoint pos);
void SendMouseRelease(QWidget* w, QPoint pos);
void SendEnter(QWidget* w, QPoint pos = QPoint(1, 1));
void SendLeave(QWidget* w);

// The widget as painted, at one pixel per unit.
QImage RenderWidget(QWidget* w);
// A one-colour image (tests register one per resource id).
QImage SolidImage(int width, int height, QRgb colour);

class QtFixture : public ::testing::Test {
protected:
  static void SetUpTestSuite() { EnsureQApplication(); }
};
