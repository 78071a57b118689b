// More synthetic input for control suites, and a wait on a condition with
// one generous bound (never a fixed sleep).
#pragma once

#include <QColor>
#include <QPoint>
#include <Qt>

#include <functional>

class QWidget;

// Runs the event loop until `done` holds or `boundMs` passed; returns `done()`.
bool PumpUntil(const std::function<bool()>& done, int boundMs = 20000);

void SendKey(QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void SendKeyRelease(QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// One wheel message with the given delta (120 = one notch away from the user).
void SendWheel(QWidget* w, QPoint pos, int delta);
void SendDoubleClick(QWidget* w, QPoint pos);
void SendFocusOut(QWidget* w);

// Makes `w` paint itself in one colour (a page behind transparent controls).
void FillBackground(QWidget* w, const QColor& colour);
