// The grid's drop target: registers the grid's window for drag-and-drop
// and passes the drag callbacks on to the grid's own handlers, only for the
// grid's window. The grid decides whether anything may be dropped.
#pragma once

#include "platform/WinTypes.h"

#include <QObject>
#include <QPoint>

class CGridCtrl;
class QMimeData;
class QWidget;

// Drop effects, as the drag callbacks answer them.
using DROPEFFECT = DWORD;
constexpr DROPEFFECT DROPEFFECT_NONE = 0;
constexpr DROPEFFECT DROPEFFECT_COPY = 1;
constexpr DROPEFFECT DROPEFFECT_MOVE = 2;

class CGridDropTarget : public QObject {
public:
  CGridDropTarget() = default;
  ~CGridDropTarget() override;

  // Registers `window`, which must be a grid; false when already registered
  // or for anything else (nothing changes then).
  BOOL Register(QWidget* window);
  void Revoke();
  bool IsRegistered() const { return m_bRegistered; }
  CGridCtrl* Grid() const { return m_pGridCtrl; }

  // The callbacks: `window` is the window under the drag, `keyState` the
  // MK_ flags. A window other than the grid's gets no effect and never
  // reaches the grid.
  DROPEFFECT OnDragEnter(QWidget* window, const QMimeData* data, DWORD keyState, QPoint point);
  DROPEFFECT OnDragOver(QWidget* window, const QMimeData* data, DWORD keyState, QPoint point);
  void OnDragLeave(QWidget* window);
  BOOL OnDrop(QWidget* window, const QMimeData* data, DROPEFFECT effect, QPoint point);
  // What a drag near the grid's edge would do: it never scrolls; copy with
  // Ctrl, else move, and none while the grid takes no drops.
  DROPEFFECT OnDragScroll(QWidget* window, DWORD keyState, QPoint point);

protected:
  // Qt's drag events on the registered window become the callbacks.
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  bool IsGridWindow(const QWidget* window) const;

  CGridCtrl* m_pGridCtrl = nullptr;
  bool m_bRegistered = false;
};
