// For the start-up benchmark: prints "first-paint" once a top-level window
// of the program has painted for the first time (with everything inside
// it), then ends the event loop. main() installs it
// when KTV_EXIT_AFTER_FIRST_PAINT is set; the benchmark's floor program too.
#pragma once

#include <QObject>

class CFirstPaintReporter : public QObject {
public:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool Reported() const { return m_bDone; }

private:
  bool m_bDone = false;
};
