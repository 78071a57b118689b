// Built only where the window layer is (the sanitizer builds have no Qt).
#if __has_include(<QApplication>)
#include "QtInputExtras.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

bool PumpUntil(const std::function<bool()>& done, int boundMs) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > boundMs) return done();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
  }
  return true;
}

void SendKey(QWidget* w, int key, Qt::KeyboardModifiers modifiers) {
  QKeyEvent e(QEvent::KeyPress, key, modifiers);
  QCoreApplication::sendEvent(w, &e);
}

void SendKeyRelease(QWidget* w, int key, Qt::KeyboardModifiers modifiers) {
  QKeyEvent e(QEvent::KeyRelease, key, modifiers);
  QCoreApplication::sendEvent(w, &e);
}

void SendWheel(QWidget* w, QPoint pos, int delta) {
  QWheelEvent e(QPointF(pos), QPointF(w->mapToGlobal(pos)), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(w, &e);
}

void SendDoubleClick(QWidget* w, QPoint pos) {
  QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(pos), QPointF(w->mapToGlobal(pos)), Qt::LeftButton, Qt::LeftButton,
                Qt::NoModifier);
  QCoreApplication::sendEvent(w, &e);
}

void SendFocusOut(QWidget* w) {
  QFocusEvent e(QEvent::FocusOut, Qt::OtherFocusReason);
  QCoreApplication::sendEvent(w, &e);
}

void FillBackground(QWidget* w, const QColor& colour) {
  w->setAutoFillBackground(true);
  QPalette palette = w->palette();
  palette.setColor(QPalette::Window, colour);
  w->setPalette(palette);
}

#endif
