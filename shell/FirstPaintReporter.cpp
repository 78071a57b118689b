#include "shell/FirstPaintReporter.h"

#include "shell/StartupTrace.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QWidget>

#include <cstdio>

// The paint event of a top-level window starts the pass that paints it and
// every window inside it; the report waits until that pass has ended.
bool CFirstPaintReporter::eventFilter(QObject* watched, QEvent* event) {
  if (m_bDone || event->type() != QEvent::Paint) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget->window()->parentWidget()) return false;
  m_bDone = true;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [] {
        CStartupTrace::Record("first-paint");
        std::printf("first-paint\n");
        std::fflush(stdout);
        QCoreApplication::quit();
      },
      Qt::QueuedConnection);
  return false;
}
