/*
 * Implements a drop-down list shown as a bitmap button. CreateDropList builds a hidden popup whose
 * list holds the items. A press or an opening key shows the popup where DropListRect puts it, and
 * the popup's choice comes back as WM_DROPLIST_SELECT through OnMessage. OnDropListSelect and
 * WheelStep set the caption and then post the index to the notify target, while SetCurSel only
 * selects and shows. CurrentFace picks the bitmap, font, colour and caption from the enabled,
 * hovered and highlighted states, and paintEvent draws them. Item calls made before CreateDropList
 * do nothing, since there is no list yet.
 */
#include "ComBoxBtn.h"

#include "BitmapDraw.h"
#include "ControlStyle.h"
#include "DropListBox.h"
#include "DropListWnd.h"

#include "platform/Messages.h"
#include "platform/qt/Cursors.h"
#include "platform/qt/FontMapping.h"
#include "platform/qt/WindowStyles.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>

#include <algorithm>

namespace {
const char* const kNullCaption = "NULL";
// Wheel delta that makes one step. The running sum is clamped to plus or minus this value, so a
// single large delta still moves only one item.
constexpr int kNotch = 120;
}  // namespace

QRect DropListRect(const QRect& button, int listWidth, int count, int itemHeight, int maxHeight,
                   const QRect& workArea) {
  int height = maxHeight;
  // Example: 5 items of 18 rows make 90, under a cap of 130, so the list is 90 tall. With no items
  // the cap is kept.
  if (count > 0 && count * itemHeight < height) height = count * itemHeight;
  // Edges as the screen counts them: the bottom edge is one past the last row.
  const int buttonBottom = button.top() + button.height();
  // Example: a button at top 100 with height 20 gives a bottom of 120, so the popup starts at 119
  // and is 91 tall, covering the button's last row.
  QRect popup(button.left(), buttonBottom - 1, listWidth, height + 1);
  // Same example with a work area ending at 200: 120 + 90 = 210 passes it, so the list moves to
  // top 10, just above the button, without the overlap row.
  if (buttonBottom + height > workArea.top() + workArea.height())
    popup = QRect(button.left(), button.top() - height, listWidth, height);
  return popup;
}

CComBoxBtn::CComBoxBtn(QWidget* parent, int id)
    : CWindow(parent, id), m_ownFirst(MakeFont("Arial", 14, 400)), m_ownSecond(MakeFont("Arial", 14, 400)) {
  setCursor(LoadProgramCursor(IDC_HAND_CURSOR));
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
}

CComBoxBtn::~CComBoxBtn() = default;

void CComBoxBtn::PreSubclassWindow() {
  m_captionAlign = CaptionAlignFromStyle(GetStyle());
  m_kind = ButtonKindFromStyle(GetStyle());
  SetStyle(OwnerDrawStyleFor(GetStyle()));
  update();
}

void CComBoxBtn::SetBitmaps(UINT normal, UINT hover) {
  m_normalBitmap = normal;
  m_hoverBitmap = hover;
  SizeToBitmap(*this, normal);
  update();
}

void CComBoxBtn::SetTextLayout(int leftMargin, int rightMargin, UINT alignFlags) {
  m_leftMargin = leftMargin;
  m_rightMargin = rightMargin;
  m_alignFlags = alignFlags;
  update();
}

void CComBoxBtn::SetTextColors(COLORREF normal, COLORREF hover) {
  m_textColor = normal;
  m_hoverTextColor = hover;
  update();
}

void CComBoxBtn::SetHighlightLook(UINT bitmap, COLORREF colour) {
  m_highlightBitmap = bitmap;
  m_highlightTextColor = colour;
}

void CComBoxBtn::SetHighlight(BOOL on) {
  const bool value = on != FALSE;
  if (value == m_highlighted) return;
  m_highlighted = value;
  update();
}

void CComBoxBtn::SetFonts(const QFont* first, const QFont* second) {
  // A null pointer goes back to the button's own Arial font. Only the pointers are kept, so fonts
  // the owner gives must outlive the button or be replaced first.
  m_firstFont = first ? first : &m_ownFirst;
  m_secondFont = second ? second : &m_ownSecond;
  update();
}

// ---- The list.

BOOL CComBoxBtn::CreateDropList(CMessageTarget* notifyWindow, UINT notifyId) {
  // The popup is built once, and later calls only take the new width and notify target. Its list
  // gets the first font only here, so SetFonts after this call changes the caption but not the
  // list.
  if (!m_popup) {
    m_popup = new CDropListWnd(this);
    m_popup->setAttribute(Qt::WA_NoMouseReplay);  // a press on the button while open only closes the list
    m_popup->GetList()->SetListFont(*m_firstFont);
  }
  m_listWidth = width();
  m_notifyWindow = notifyWindow;
  m_notifyId = notifyId;
  return TRUE;
}

CDropListBox* CComBoxBtn::GetListBox() const { return m_popup ? m_popup->GetList() : nullptr; }

bool CComBoxBtn::IsDropListShown() const { return m_popup && m_popup->isVisible(); }

void CComBoxBtn::AddItem(const std::string& text) {
  if (CDropListBox* list = GetListBox()) list->AddString(text);
}

void CComBoxBtn::InsertItem(int index, const std::string& text) {
  if (CDropListBox* list = GetListBox()) list->InsertString(index, text);
}

void CComBoxBtn::ResetItems() {
  if (CDropListBox* list = GetListBox()) list->ResetContent();
}

void CComBoxBtn::SetCurSel(int index) {
  CDropListBox* list = GetListBox();
  // An out-of-range index or a missing list leaves the selection and the caption as they were.
  if (!list || index < 0 || index >= list->GetCount()) return;
  list->SetCurSel(index);
  // Closing the list without a choice comes back to this item.
  list->SetRemembered(index);
  SetWindowText(DisabledItself() ? kNullCaption : list->GetText(index));
  // Paints at once rather than waiting for the update that the caption change queues.
  repaint();
}

int CComBoxBtn::GetCurSel() const {
  const CDropListBox* list = GetListBox();
  return list ? list->GetCurSel() : -1;
}

// "NULL" says the list does not apply; a list disabled only with its
// window (while the device is read) still shows its item.
bool CComBoxBtn::DisabledItself() const { return testAttribute(Qt::WA_ForceDisabled); }

void CComBoxBtn::ShowItemText() {
  const CDropListBox* list = GetListBox();
  if (list && list->GetCurSel() >= 0) SetWindowText(list->GetText(list->GetCurSel()));
}

BOOL CComBoxBtn::EnableWindow(BOOL enable) {
  // Puts the item caption back before the base enables the window, so an enabled list does not
  // keep reading "NULL".
  if (m_showNull && enable) ShowItemText();
  return CWindow::EnableWindow(enable);
}

void CComBoxBtn::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) {
    // Also covers enabling that does not go through EnableWindow: any enabled change that leaves
    // the control not disabled itself restores the item text.
    if (!DisabledItself() && m_showNull) ShowItemText();
    // A hover state left on while disabled would show the hover look as soon as the control is
    // enabled again, before the mouse moves.
    if (!isEnabled()) m_hover.SetHovered(false);
    update();
  }
  CWindow::changeEvent(event);
}

void CComBoxBtn::OpenDropList() {
  if (!m_popup) return;
  m_hover.SetHovered(false);
  const CDropListBox* list = m_popup->GetList();
  const QRect button(mapToGlobal(QPoint(0, 0)), size());
  const QScreen* where = screen();
  // Without a screen, the work area is made so large that the list always opens below the button.
  const QRect workArea = where ? where->availableGeometry() : QRect(0, 0, 1 << 20, 1 << 20);
  // The width is read again at each opening, so a resized button gets a list of its own width.
  m_listWidth = width();
  m_popup->Open(DropListRect(button, m_listWidth, list->GetCount(), list->GetItemHeight(), kMaxListHeight, workArea));
  update();
}

LRESULT CComBoxBtn::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_DROPLIST_SELECT) return OnDropListSelect(static_cast<int>(wParam));
  return CWindow::OnMessage(msg, wParam, lParam);
}

LRESULT CComBoxBtn::OnDropListSelect(int index) {
  CDropListBox* list = GetListBox();
  if (!list) return 0;
  SetWindowText(list->GetText(index));
  // The chosen button shows its hover look until the mouse has come and gone.
  m_hover.SetHovered(true);
  repaint();
  // Posted, not sent, so the parent handles it after this returns. The list remembers the index
  // afterwards, so closing it later without a choice returns to this item.
  PostSelection(index);
  list->SetRemembered(index);
  return 1;
}

void CComBoxBtn::PostSelection(int index) {
  // Without a notify window from CreateDropList, the notice goes to NotifyTarget().
  CMessageTarget* target = m_notifyWindow ? m_notifyWindow : NotifyTarget();
  PostMessage(target, WM_DROPLIST_SELECT, m_notifyId, index);
}

// ---- Mouse and keys.

void CComBoxBtn::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return CWindow::mousePressEvent(event);
  OpenDropList();
}

void CComBoxBtn::keyPressEvent(QKeyEvent* event) {
  const bool opens = event->key() == Qt::Key_Space || event->key() == Qt::Key_F4 ||
                     (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier));
  if (!opens) return CWindow::keyPressEvent(event);
  OpenDropList();
}

void CComBoxBtn::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  // Repaints only when the hover state actually changes, so moves inside the button cost nothing.
  if (m_hover.OnMouseMove(rect().contains(pos)) != CHoverTracker::Change::None) update();
  if (m_moveNotice.IsEnabled()) {
    // The parent moves the focus to the control under the mouse; while the
    // list is open the focus belongs to the list.
    if (IsDropListShown() && !m_popup->GetList()->hasFocus()) {
      // With the list open, the notifier gets -1 as key flags, and when it returns true the list
      // takes the focus back.
      if (m_moveNotice.OnMouseMove(*this, pos, static_cast<WPARAM>(-1))) m_popup->GetList()->setFocus();
    } else if (!IsDropListShown() && !hasFocus()) {
      m_moveNotice.OnMouseMove(*this, pos, MouseKeyFlags(event));
    }
  }
  CWindow::mouseMoveEvent(event);
}

void CComBoxBtn::OnMouseLeave() {
  m_hover.OnLeave();
  update();
}

void CComBoxBtn::focusOutEvent(QFocusEvent* event) {
  m_hover.SetHovered(false);
  update();
  CWindow::focusOutEvent(event);
}

void CComBoxBtn::wheelEvent(QWheelEvent* event) {
  WheelStep(event->angleDelta().y());
  // The event is accepted even when no step is taken, so the wheel never passes on to the parent.
  event->accept();
}

void CComBoxBtn::WheelStep(int delta) {
  CDropListBox* list = GetListBox();
  if (!list || list->GetCount() == 0) return;
  // Example: deltas of -60 and -60 reach -120, which is one step to the next item. A delta of -60
  // followed by +60 sums to 0 and moves nothing.
  m_wheelSum = std::clamp(m_wheelSum + delta, -kNotch, kNotch);
  if (m_wheelSum != -kNotch && m_wheelSum != kNotch) return;
  const int current = list->GetCurSel();
  // A notch towards the user is the next item.
  const int index = m_wheelSum < 0 ? std::min(current + 1, list->GetCount() - 1) : std::max(current - 1, 0);
  m_wheelSum = 0;
  SetCurSel(index);
  PostSelection(index);
}

// ---- Painting.

CComBoxBtn::Face CComBoxBtn::CurrentFace() const {
  Face face;
  face.caption = GetWindowText();
  if (!isEnabled()) {
    face.disabled = true;
    face.bitmap = m_disabledBitmap;
    face.font = m_firstFont;
    face.textColor = m_disabledTextColor;
    // "NULL" replaces only a non-empty caption, so a button with no item stays blank.
    if (m_showNull && DisabledItself() && !face.caption.empty()) face.caption = kNullCaption;
  } else if (m_hover.IsHovered()) {
    face.bitmap = m_hoverBitmap;
    face.font = m_secondFont;
    face.textColor = m_hoverTextColor;
  } else {
    face.bitmap = m_normalBitmap;
    face.font = m_firstFont;
    // The highlight colour shows only in the normal state; hover takes precedence over it.
    face.textColor = m_highlighted ? m_highlightTextColor : m_textColor;
  }
  return face;
}

void CComBoxBtn::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Check and radio kinds get the system look with the caption and no bitmap.
  if (m_kind != BUTTON_KIND_PUSH) {
    DrawSystemButtonLook(painter, *this, QString::fromStdString(GetWindowText()), false, false,
                         m_kind == BUTTON_KIND_RADIO);
    return;
  }
  const Face face = CurrentFace();
  // A list given no disabled image greys its own face rather than showing
  // a blank light one its grey text cannot be read on.
  if (face.disabled && face.bitmap == 0 && m_normalBitmap != 0) {
    DrawDisabledBitmapById(painter, m_normalBitmap, size());
  } else {
    DrawBitmapById(painter, face.bitmap, size());
  }
  if (face.caption.empty()) return;
  painter.setFont(*face.font);
  painter.setPen(ColorFromRef(face.textColor));
  QRect r = rect();
  // Margins apply only while enabled, so a disabled caption is aligned over the whole button.
  if (!face.disabled) r.adjust(m_leftMargin, 0, -m_rightMargin, 0);
  // Vertical centring and a single line are always added, whatever the stored align flags say.
  painter.drawText(r, DrawTextFlagsToQt(m_alignFlags | DT_VCENTER | DT_SINGLELINE),
                   QString::fromStdString(face.caption));
}
