#include "NumEdit.h"

#include "BitmapSlider.h"
#include "ChangeNotice.h"
#include "NumSpin.h"

#include "model/ShellGlobals.h"
#include "platform/Messages.h"
#include "platform/qt/KeyMapping.h"
#include "platform/qt/WindowStyles.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

bool IsChinese() { return g_bChinese != 0; }

// A character the field's single-byte text cannot hold (a double-byte one).
bool HasWideCharacter(const QString& text) {
  for (QChar c : text) {
    if (c.unicode() > 0x7F) return true;
  }
  return false;
}

}  // namespace

CNumEdit::CNumEdit(QWidget* parent, int id) : CEdit(parent, id) {
  SetBoxFrame(false);
  // Typed text is plain ASCII: no input method composes double-byte text.
  SetBoxInputMethod(false);
  m_spinButton.hide();
  ApplyLook();
}

CNumEdit::~CNumEdit() = default;

// ---- Value and text -----------------------------------------------------------

void CNumEdit::SetRange(int min, int max) { m_value.SetRange(min, max); }

void CNumEdit::SetValue(int v) {
  if (m_value.SetValue(v)) UpdateText();
}

void CNumEdit::SetMode(int mode, const std::string& unitText) {
  m_value.SetMode(mode, unitText);
  UpdateText();
}

int CNumEdit::GetValue() {
  if (m_modified) {
    const std::string typed = GetWindowText();
    m_value.QuietRead(typed);
    // A number the quiet reading left (outside the range) stays typed:
    // leaving the field takes it as leaving at once would, and tells the page.
    m_modified = m_value.IsLeftForCommit(typed);
  }
  return m_value.GetValue();
}

std::string CNumEdit::FormatValue() { return m_value.FormatValue(IsChinese()); }

std::string CNumEdit::FormatCode(int code, bool chinese) const {
  CNumValue value = m_value;
  value.SetValue(code);
  return value.FormatValue(chinese);
}

BOOL CNumEdit::UpdateText() {
  SetShownText(FormatValue());
  InvalidateParentRect();
  return TRUE;
}

void CNumEdit::SetShownText(const std::string& text) {
  SetWindowText(text);
  // The arrow button shows the field's text over its arrows.
  if (m_spinButtonCreated) m_spinButton.SetWindowText(text);
}

void CNumEdit::CommitText() {
  const CNumValue::CommitResult result = m_value.CommitText(GetWindowText(), m_modified, IsChinese());
  if (result.rewrite) SetShownText(result.text);
  if (result.notify) NotifyChange();
}

void CNumEdit::RefreshText() {
  const int mode = m_value.GetMode();
  if (mode == CNumValue::kDelayMs || mode == CNumValue::kDelayCm || mode == CNumValue::kDelayInch) {
    UpdateText();
    return;
  }
  SetShownText(CNumValue::SwapOffWord(GetWindowText(), IsChinese()));
}

void CNumEdit::SetSwitchedOff(BOOL off) {
  m_value.SetSwitchedOff(off != FALSE);
  // An OFF word left standing no longer says what the filter holds.
  if (!off && m_value.IsFrequencyMode() && CNumValue::IsOffWord(GetWindowText())) UpdateText();
}

void CNumEdit::NotifyChange() { SendChangeNotice(*this, GetDlgCtrlID()); }

// ---- Window state ---------------------------------------------------------------

int CNumEdit::ShowEdit(int nCmdShow) {
  const bool visible = !isHidden();
  const bool show = nCmdShow == SW_SHOW;
  const bool hide = nCmdShow == SW_HIDE;
  if (m_shown && hide) {
    m_shown = false;
  } else if (!m_shown && show) {
    m_shown = true;
  } else if (!((m_shown && !visible && show) || (!m_shown && visible && hide))) {
    return m_shown ? TRUE : FALSE;
  }
  ShowWindow(nCmdShow);
  return visible ? TRUE : FALSE;
}

void CNumEdit::EnableEdit(BOOL enable) {
  const bool value = enable != FALSE;
  if (value != m_enabled) {
    InvalidateParentRect();
    m_enabled = value;
    ApplyLook();
  }
  SetReadOnly(!value);
}

void CNumEdit::SetSpinMode(BOOL on) {
  InvalidateParentRect();
  if (m_spinButtonCreated) m_spinButton.ShowWindow(on ? SW_SHOW : SW_HIDE);
  SetReadOnly(on);
}

void CNumEdit::SetActive(BOOL active) {
  const bool value = active != FALSE;
  if (value == m_active) return;
  m_active = value;
  ApplyLook();
  InvalidateParentRect();
}

void CNumEdit::SetBuddySlider(CBitmapSlider* slider) { m_buddySlider = slider; }

CBitmapSlider* CNumEdit::GetBuddySlider() const { return m_buddySlider; }

void CNumEdit::ApplyLook() {
  QPalette palette = BoxPalette();
  // The page's own background shows through, except under the focus look,
  // which this window paints itself.
  palette.setColor(QPalette::Base, Qt::transparent);
  palette.setColor(QPalette::Window, Qt::transparent);
  QColor text = m_enabled ? QColor(255, 255, 255) : QColor(200, 200, 200);
  if (m_active) text = Qt::black;
  palette.setColor(QPalette::Text, text);
  // A window the page disabled outright looks like a disabled field.
  palette.setColor(QPalette::Disabled, QPalette::Text, QColor(200, 200, 200));
  SetBoxPalette(palette);
}

void CNumEdit::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (m_active) {
    painter.fillRect(rect(), ActiveColour());
    return;
  }
  // A hairline box marks the field on the page's background, which shows
  // through inside it.
  painter.setPen(m_enabled ? FrameColour() : FrameColour().darker(130));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---- Arrow button and spin --------------------------------------------------------

void CNumEdit::CreateSpinButton(UINT id) {
  m_spinButton.setParent(this);
  m_spinButton.SetDlgCtrlID(static_cast<int>(id));
  m_spinButton.SetStyle(WS_VISIBLE | BS_TOP);
  m_spinButton.PreSubclassWindow();
  m_spinButton.SetWindowText("");
  m_spinButton.setGeometry(rect());
  m_spinButton.setFont(font());
  m_spinButton.raise();
  m_spinButton.hide();
  m_spinButtonCreated = true;
}

void CNumEdit::SetSpinTarget(int spinId, CNumSpin* spin) {
  if (m_spinButtonCreated) m_spinButton.SetTarget(spinId, spin);
}

void CNumEdit::SetArrowKeySpin(CNumSpin* spin) { m_arrowKeySpin = spin; }

// ---- Input ------------------------------------------------------------------------

void CNumEdit::OnKeyDown(QKeyEvent* event) {
  const UINT vk = VirtualKeyFromQt(event->key());
  // A spin with arrow keys takes Up and Down before the field sees them.
  if ((vk == VK_UP || vk == VK_DOWN) && m_arrowKeySpin && m_arrowKeySpin->TakesArrowKeys()) {
    m_arrowKeySpin->OnDeltaPos(vk == VK_UP ? 1 : -1);
    event->accept();
    return;
  }
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  const bool shift = modifiers & Qt::ShiftModifier;
  const bool ctrl = modifiers & Qt::ControlModifier;
  if (IsReadOnly() && shift) {
    event->accept();
    return;
  }
  DefaultKeyDown(event);
  if (shift || ctrl || (modifiers & Qt::AltModifier)) return;
  PostToParent(WM_EDIT_MOVE, static_cast<WPARAM>(GetDlgCtrlID()), static_cast<LPARAM>(vk));
}

void CNumEdit::OnChar(QKeyEvent* event) {
  if (HasWideCharacter(event->text())) {
    event->accept();
    return;
  }
  InvalidateParentRect();
  DefaultChar(event);
}

void CNumEdit::OnSetFocus(QWidget* /*oldFocus*/) {
  m_active = true;
  ApplyLook();
  InvalidateParentRect();
  if (m_buddySlider) m_buddySlider->SetFocusLook(TRUE);
  if (IsReadOnly()) {
    // A read-only edit shows no caret.
    if (m_spinButtonCreated) m_spinButton.SetActiveLook(TRUE);
  } else {
    SetSel(0, -1);
  }
}

void CNumEdit::OnKillFocus(QWidget* /*newFocus*/) {
  CommitText();
  if (m_spinButtonCreated) m_spinButton.SetActiveLook(FALSE);
  m_active = false;
  ApplyLook();
  InvalidateParentRect();
  if (m_buddySlider) m_buddySlider->SetFocusLook(FALSE);
}

void CNumEdit::OnLButtonDown(QMouseEvent* event) { Click(event); }

void CNumEdit::Click(QMouseEvent* event) {
  m_clickTookFocus = false;
  if (!m_enabled) {
    // The focus goes straight back: the field never stays active.
    if (event) DefaultLButtonDown(event);
    OnKillFocus(nullptr);
    return;
  }
  if (NotifyTarget()) NotifyChange();
  if (!HasFocus()) {
    m_clickTookFocus = true;
    SetFocus();
    return;
  }
  if (event) DefaultLButtonDown(event);
}

void CNumEdit::OnLButtonDblClk(QMouseEvent* event) {
  DefaultLButtonDblClk(event);
  // The focus handling runs again and selects the whole text. A disabled
  // field keeps its plain look.
  if (m_enabled) OnSetFocus(nullptr);
}

void CNumEdit::OnMouseMove(QMouseEvent* event) {
  if (IsReadOnly()) return;  // no drag selection, no caret
  if (m_clickTookFocus && (event->buttons() & Qt::LeftButton)) return;
  DefaultMouseMove(event);
}

void CNumEdit::OnUpdate() { m_modified = true; }

LRESULT CNumEdit::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_LBUTTONDOWN: Click(nullptr); return 0;
    case WM_SETFOCUS: OnSetFocus(nullptr); return 0;
    case WM_KILLFOCUS: OnKillFocus(nullptr); return 0;
    default: return CEdit::OnMessage(msg, wParam, lParam);
  }
}
