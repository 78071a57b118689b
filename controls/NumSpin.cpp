/*
 * Implements the up-down control bound to one numeric field. It keeps its own range and position,
 * but reads each step's start from the field, typed text included, and writes the result back. A
 * step goes through OnDeltaPos, which picks the next code by value kind: coarse ratio steps,
 * frequency grid snapping or whole-unit distances. With no arrow held, the step is applied with a
 * change notice at once. While the mouse holds an arrow, one timer repeats steps and another sends
 * pending notices; the release sends any notice still pending.
 */
#include "NumSpin.h"

#include "ChangeNotice.h"
#include "NumEdit.h"

#include "model/IShellServices.h"
#include "model/LangText.h"
#include "model/ShellGlobals.h"
#include "model/Units.h"
#include "platform/Messages.h"
#include "platform/qt/ImageGenerator.h"
#include "platform/qt/WindowStyles.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr int kDelayKind = 2;
constexpr int kRatioKind = 40;
constexpr int kRatioFineTop = 10;  // up to 2.0:1 the ratio moves by 0.1
// Above kRatioFineTop each step moves the ratio code by this amount.
constexpr int kRatioCoarseStep = 5;

// std::clamp needs min <= max, so max is raised to min. A reversed range therefore pins every
// value to min: the range (5, 3) gives 5.
int ClampInto(int v, int min, int max) { return std::clamp(v, min, std::max(min, max)); }

// The grid slot's frequency, truncated to whole hertz: 31.5 would give 31.
int GridHz(int index) { return static_cast<int>(std::trunc(g_adFreqTable[index])); }

}  // namespace

CNumSpin::CNumSpin(QWidget* parent, int id) : CWindow(parent, id) {
  // An up-down control never takes the keyboard focus from its field.
  setFocusPolicy(Qt::NoFocus);
}

CNumSpin::~CNumSpin() = default;

// Only a different previous buddy loses its arrow-key link; binding the same field again keeps it.
// The old buddy (or null) is returned.
CNumEdit* CNumSpin::SetBuddy(CNumEdit* buddy) {
  CNumEdit* previous = m_buddy;
  if (previous && previous != buddy) previous->SetArrowKeySpin(nullptr);
  m_buddy = buddy;
  if (buddy) {
    buddy->SetArrowKeySpin(this);
    AlignToBuddy();
  }
  return previous;
}

CNumEdit* CNumSpin::GetBuddy() const { return m_buddy; }

// With UDS_ALIGNRIGHT and a buddy under the same parent, the spin takes the field's right end. A
// 100-wide field and a 16-wide spin leave the field 84 wide, with the spin at x + 84.
void CNumSpin::AlignToBuddy() {
  if (!(GetStyle() & UDS_ALIGNRIGHT) || !m_buddy || m_buddy->parentWidget() != parentWidget()) return;
  const QRect field = m_buddy->geometry();
  const int w = std::min(width(), field.width());
  m_buddy->resize(field.width() - w, field.height());
  setGeometry(field.x() + field.width() - w, field.y(), w, field.height());
}

bool CNumSpin::TakesArrowKeys() const { return (GetStyle() & UDS_ARROWKEYS) != 0; }

void CNumSpin::GetRange32(int& lower, int& upper) const {
  lower = m_min;
  upper = m_max;
}

void CNumSpin::SetRange(int min, int max) {
  m_min = min;
  m_max = max;
  // The field's mode is copied here, so it must be set before the range. The copy decides the step
  // rule in StepCode and SnapsToGrid.
  if (CNumEdit* buddy = m_buddy) {
    buddy->SetRange(min, max);
    m_valueKind = buddy->GetMode();
  }
}

int CNumSpin::GetPos() {
  // Without a buddy the stored position is returned unchanged.
  if (CNumEdit* buddy = m_buddy) m_position = buddy->GetValue();
  return m_position;
}

void CNumSpin::SetPos(int v) {
  // An out-of-range request shows a message box and is then clamped, not refused.
  if (v < m_min || v > m_max) {
    ShellMessageBox(LangText(Zh("设定Pos错误!"), En("Set Pos Error!")), MSGBOX_TYPE_OK, LangPromptCode());
    v = ClampInto(v, m_min, m_max);
  }
  m_position = v;
  if (CNumEdit* buddy = m_buddy) buddy->SetValue(v);
}

// Unlike SetPos, an out-of-range value is clamped silently; the result tells the caller whether it
// was in range.
bool CNumSpin::ShowModelValue(int v) {
  const bool inRange = v >= m_min && v <= m_max;
  m_position = ClampInto(v, m_min, m_max);
  if (CNumEdit* buddy = m_buddy) buddy->SetValue(m_position);
  return inRange;
}

// Reports the range ends and the clamped value as the field would show them, as non-Chinese and
// Chinese text. Without a buddy they are plain numbers in both.
OutOfRangeValue CNumSpin::OutOfRange(int v, const OutOfRangeValue::Words& field) const {
  OutOfRangeValue said;
  said.field = field;
  said.value = v;
  const int shown = ClampInto(v, m_min, m_max);
  if (CNumEdit* buddy = m_buddy) {
    said.lowest = {buddy->FormatCode(m_min, false), buddy->FormatCode(m_min, true)};
    said.highest = {buddy->FormatCode(m_max, false), buddy->FormatCode(m_max, true)};
    said.shown = {buddy->FormatCode(shown, false), buddy->FormatCode(shown, true)};
  } else {
    said.lowest = {std::to_string(m_min), std::to_string(m_min)};
    said.highest = {std::to_string(m_max), std::to_string(m_max)};
    said.shown = {std::to_string(shown), std::to_string(shown)};
  }
  return said;
}

BOOL CNumSpin::IsBuddyModified() {
  CNumEdit* buddy = m_buddy;
  return buddy ? buddy->IsModified() : FALSE;
}

int CNumSpin::GetBuddyMode() const {
  CNumEdit* buddy = m_buddy;
  return buddy ? buddy->GetMode() : 0;
}

// Any positive step counts as one ratio step. From 10, up gives 11 and down gives 9; from 11, up
// gives 16 and down gives 6. From 0, down gives -5 before clamping. Other kinds add the step.
int CNumSpin::StepCode(int kind, int start, int step, int min, int max) {
  int code = start + step;
  if (kind == kRatioKind) {
    if (step >= 1) {
      code = start <= kRatioFineTop ? start + 1 : start + kRatioCoarseStep;
    } else if (step < 0) {
      code = (start >= 1 && start <= kRatioFineTop) ? start - 1 : start - kRatioCoarseStep;
    } else {
      code = start;
    }
  }
  return ClampInto(code, min, max);
}

bool CNumSpin::SnapsToGrid() const { return m_valueKind == 4 || m_valueKind == 8 || m_valueKind == 9; }

void CNumSpin::SnapToGrid() {
  CNumEdit* buddy = m_buddy;
  if (!buddy) return;
  const int shown = buddy->GetValue();
  if (shown == m_position) return;
  // The new position is one grid slot beyond the position's own slot, in the direction it moved
  // from the field's code, within the range. Slot 1 is the lowest and the last slot the highest.
  const int i = FreqToIndex(m_position);
  const int last = FREQ_TABLE_SIZE - 1;
  if (m_position > shown) {
    m_position = std::min(i >= last ? GridHz(last) : GridHz(i + 1), m_max);
  } else {
    m_position = std::max(i <= 1 ? GridHz(1) : GridHz(i - 1), m_min);
  }
  // SetPos also writes the snapped code to the field.
  SetPos(m_position);
}

bool CNumSpin::OnDeltaPos(int delta) {
  CNumEdit* buddy = m_buddy;
  if (!buddy || !buddy->IsEditEnabled()) return false;
  // The buddy's code is the start, read from a typed text when there is one.
  // (The spin's own copy would be stale after a page set the field directly.)
  // A typed text the page has not heard of is a change even where the step
  // moves no further, as at an end of the range a typed value was clamped to.
  const bool typed = buddy->IsModified() != FALSE;
  const int start = GetPos();
  const int code = StepCode(m_valueKind, start, delta, m_min, m_max);
  if (code != m_position || typed) {
    m_position = code;
    m_changed = true;
  }
  // For grid kinds, the stepped code is replaced by a neighbouring grid frequency in the step's
  // direction.
  if (SnapsToGrid()) SnapToGrid();
  if (m_held) {
    // Mouse steps: the notices follow on the timer and at the release.
    buddy->SetValue(m_position);
    return true;
  }
  ApplyStep(start, delta);
  return true;
}

// A plain linear step, with no ratio or grid rule. While an arrow is held, or with no buddy, only
// the position and the change flag move.
void CNumSpin::StepBy(int step) {
  CNumEdit* buddy = m_buddy;
  const int start = GetPos();
  m_position = start;
  const int code = ClampInto(start + step, m_min, m_max);
  if (code != m_position) {
    m_position = code;
    m_changed = true;
  }
  if (m_held || !buddy) return;
  ApplyStep(start, step);
}

// Writes the position to the field and notifies the page. For the delay kind, field modes 1 and 2
// first recompute the position from the start, and the parent also gets WM_LINKED_SPIN with the
// spin id and step.
void CNumSpin::ApplyStep(int start, int step) {
  CNumEdit* buddy = m_buddy;
  if (!buddy) return;
  if (m_valueKind == kDelayKind) {
    // Distances step to the next whole centimetre or inch.
    if (buddy->GetMode() == 1) m_position = ClampInto(StepDelayCm(start, step), m_min, m_max);
    if (buddy->GetMode() == 2) m_position = ClampInto(StepDelayInch(start, step), m_min, m_max);
    buddy->SetValue(m_position);
    NotifyChange();
    PostToParent(WM_LINKED_SPIN, static_cast<WPARAM>(GetDlgCtrlID()), static_cast<LPARAM>(step));
    return;
  }
  buddy->SetValue(m_position);
  NotifyChange();
}

void CNumSpin::NotifyChange() { SendChangeNotice(*this, GetDlgCtrlID()); }

// The upper half steps up: with height 20, y from 0 to 9 gives +1 and y from 10 to 19 gives -1.
int CNumSpin::ArrowAt(const QPoint& point) const { return point.y() < height() / 2 ? +1 : -1; }

void CNumSpin::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return CWindow::mousePressEvent(event);
  // The notice timer starts before the first step, so changes made while the arrow is held are
  // reported on its period.
  SetTimer(NOTICE_TIMER_ID, m_repeatPeriod);
  m_held = true;
  m_pressedArrow = ArrowAt(event->position().toPoint());
  update();
  // The control steps at once, then repeats while the arrow is held.
  OnDeltaPos(m_pressedArrow);
  SetTimer(ARROW_REPEAT_TIMER_ID, ARROW_REPEAT_FIRST_MS);
}

// Qt delivers a quick second press as a double click, so it steps like a press.
void CNumSpin::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void CNumSpin::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return CWindow::mouseReleaseEvent(event);
  m_held = false;
  KillTimer(NOTICE_TIMER_ID);
  KillTimer(ARROW_REPEAT_TIMER_ID);
  m_pressedArrow = 0;
  update();
  // The release reports any change the notice timer has not yet sent.
  if (m_changed) {
    m_changed = false;
    NotifyChange();
  }
}

void CNumSpin::OnTimer(UINT id) {
  if (id == NOTICE_TIMER_ID) {
    // When NotifyTarget is false, the change stays pending until the release.
    if (m_changed && NotifyTarget()) {
      m_changed = false;
      NotifyChange();
    }
  } else if (id == ARROW_REPEAT_TIMER_ID) {
    if (m_held && m_pressedArrow != 0) {
      OnDeltaPos(m_pressedArrow);
      // Each repeat arms the timer again with the next-repeat period, so stepping continues until
      // the release clears m_held.
      SetTimer(ARROW_REPEAT_TIMER_ID, ARROW_REPEAT_NEXT_MS);
    }
  }
}

void CNumSpin::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const int half = height() / 2;
  // An odd height gives the extra pixel to the lower half: height 21 gives halves of 10 and 11.
  const QRect halves[2] = {QRect(0, 0, width(), half), QRect(0, half, width(), height() - half)};
  for (int i = 0; i < 2; ++i) {
    const int arrow = i == 0 ? +1 : -1;
    // The half-pixel inset places the 1-pixel antialiased outline on whole pixels.
    const QRectF r = QRectF(halves[i]).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool pressed = m_pressedArrow == arrow;
    p.setPen(QPen(QColor(0x4a, 0x53, 0x63), 1.0));
    p.setBrush(pressed ? CImageGenerator::Accent().darker(130) : QColor(0x2c, 0x32, 0x3b));
    p.drawRoundedRect(r, 2, 2);
    const QPointF c = r.center();
    // The triangle is 2w wide and w tall around the centre; the up arrow's apex lies above its
    // base, the down arrow's below.
    const qreal w = std::min(r.width(), r.height()) * 0.3;
    QPainterPath triangle;
    if (arrow > 0) {
      triangle.moveTo(c.x() - w, c.y() + w / 2);
      triangle.lineTo(c.x() + w, c.y() + w / 2);
      triangle.lineTo(c.x(), c.y() - w / 2);
    } else {
      triangle.moveTo(c.x() - w, c.y() - w / 2);
      triangle.lineTo(c.x() + w, c.y() - w / 2);
      triangle.lineTo(c.x(), c.y() + w / 2);
    }
    triangle.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(isEnabled() ? CImageGenerator::Text() : CImageGenerator::DisabledText());
    p.drawPath(triangle);
  }
}
