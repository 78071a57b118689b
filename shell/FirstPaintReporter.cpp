#include "shell/FirstPaintReporter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QWidget>

#include <cstdio>

bool CFirstPaintReporter::eventFilter(QObject* watched, QEvent* event) {
  if (m_bDone || event->type() != QEvent::Paint) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget->window()->parentWidget()) return false;
  m_bDone = true;
  std::printf("first-paint\n");
  std::fflush(stdout);
  QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
  return false;
}
