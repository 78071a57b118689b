// The up-down control beside a numeric field (its buddy). It keeps its own
// copy of the code and range and steps by the field's value kind: single
// steps, coarse steps for the compression ratio (kind 40), steps along the
// frequency grid (kinds 4, 8, 9) and whole centimetres or inches for delays
// (kind 2). Steps from the arrow keys notify the page at once (delays also
// post WM_LINKED_SPIN); while the mouse holds an arrow the page hears at
// most every 400 ms and at the release. A step from a typed text always
// counts as a change: the field then shows the text's value, stepped.
#pragma once

#include "model/OutOfRangeValue.h"
#include "platform/qt/Window.h"

#include <QPointer>

class CNumEdit;

class CNumSpin : public CWindow {
public:
  static constexpr UINT NOTICE_TIMER_ID = 550;
  static constexpr int NOTICE_PERIOD_MS = 400;
  // The up-down control's own repeat while an arrow is held.
  static constexpr UINT ARROW_REPEAT_TIMER_ID = 1;
  static constexpr int ARROW_REPEAT_FIRST_MS = 400;
  static constexpr int ARROW_REPEAT_NEXT_MS = 80;

  explicit CNumSpin(QWidget* parent = nullptr, int id = 0);
  ~CNumSpin() override;

  // The field it steps; returns the previous one. With UDS_ALIGNRIGHT the
  // spin moves to the field's right edge and the field gives up its width.
  virtual CNumEdit* SetBuddy(CNumEdit* buddy);
  virtual CNumEdit* GetBuddy() const;
  virtual void GetRange32(int& lower, int& upper) const;
  // Stores the range, gives it to the buddy (whose code becomes min) and
  // takes the buddy's display mode as the value kind.
  virtual void SetRange(int min, int max);
  // The buddy's code (a typed text is read quietly), kept as the position.
  virtual int GetPos();
  // Out of range: "Set Pos Error!" and the value is clamped.
  virtual void SetPos(int v);
  // What the model holds, shown without a box: a refresh runs while device
  // or file data are taken in (under the link's lock, the windows covered),
  // where nobody may wait on a person. Outside the range the nearest end
  // shows and false is returned; the caller tells the shell (OutOfRange).
  bool ShowModelValue(int v);
  // The word about model value `v` this field shows clamped, the field
  // named `field`.
  OutOfRangeValue OutOfRange(int v, const OutOfRangeValue::Words& field) const;
  virtual BOOL IsBuddyModified();

  void SetValueKind(int kind) { m_valueKind = kind; }
  int GetValueKind() const { return m_valueKind; }
  int GetBuddyMode() const;
  void SetIndex(int index) { m_index = index; }
  int GetIndex() const { return m_index; }
  int GetPosition() const { return m_position; }
  BOOL IsHeld() const { return m_held ? TRUE : FALSE; }

  // One step from outside (the field's arrow button).
  void StepBy(int step);
  // One step of the up-down control (an arrow clicked or held, or an arrow
  // key in the buddy): `delta` +1 up, -1 down. True when the spin acted.
  bool OnDeltaPos(int delta);
  // The buddy's Up and Down keys step the spin (UDS_ARROWKEYS).
  bool TakesArrowKeys() const;

  // The code one step from `start` by the rule of `kind`, clamped into min..max.
  static int StepCode(int kind, int start, int step, int min, int max);

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void OnTimer(UINT id) override;

private:
  // Frequency kinds move to the next grid frequency in the step's direction.
  void SnapToGrid();
  bool SnapsToGrid() const;
  // The keyboard and arrow-button path: the buddy shows the new code, the page hears.
  void ApplyStep(int start, int step);
  void NotifyChange();
  void AlignToBuddy();
  // +1 for a point on the upper arrow, -1 on the lower one.
  int ArrowAt(const QPoint& point) const;

  QPointer<CNumEdit> m_buddy;
  int m_position = 0;
  int m_min = 0;
  int m_max = 0;
  int m_repeatPeriod = NOTICE_PERIOD_MS;
  bool m_held = false;
  bool m_changed = false;
  int m_valueKind = 0;
  int m_index = -1;
  int m_pressedArrow = 0;  // the arrow held by the mouse: +1, -1 or 0
};
