/*
 * A drop-down button painted by hand rather than from bitmaps: a filled face with the caption on
 * the left and an arrow, both drawn in the parameters' text colour and placed by CDropBtnLayout
 * from the button size and the caption font. CreateDropList takes the parameters and builds the
 * popup once. A left press opens the popup where DropListRect puts it, and the popup's choice
 * comes back as WM_DROPLIST_SELECT, which is posted on to NotifyTarget() with the parameters'
 * notify id. SetCurSel only selects and shows; it posts nothing.
 */
#include "DropBtn.h"

#include "BitmapDraw.h"
#include "ComBoxBtn.h"
#include "ControlStyle.h"
#include "DropListBox.h"
#include "DropListWnd.h"

#include "platform/Messages.h"
#include "platform/qt/FontMapping.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

CDropBtn::CDropBtn(QWidget* parent, int id) : CWindow(parent, id), m_ownFont(MakeFont("Arial", 15, 400)) {
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
}

CDropBtn::~CDropBtn() = default;

// Falls back to the button's own Arial font when the parameters give none. A font that is given is
// used through its pointer, so it must outlive the button.
const QFont& CDropBtn::CaptionFont() const { return m_params.font ? *m_params.font : m_ownFont; }

// The parameters are replaced on each call. The list's font is set only when the popup is first
// built.
BOOL CDropBtn::CreateDropList(const DropBtnParams& params) {
  m_params = params;
  if (!m_popup) {
    m_popup = new CDropListWnd(this);
    m_popup->setAttribute(Qt::WA_NoMouseReplay);  // a press on the button while open only closes the list
    m_popup->GetList()->SetListFont(CaptionFont());
  }
  update();
  return TRUE;
}

CDropListBox* CDropBtn::GetListBox() const { return m_popup ? m_popup->GetList() : nullptr; }

bool CDropBtn::IsDropListShown() const { return m_popup && m_popup->isVisible(); }

void CDropBtn::AddItem(const std::string& text) {
  if (CDropListBox* list = GetListBox()) list->AddString(text);
}

void CDropBtn::ResetItems() {
  if (CDropListBox* list = GetListBox()) list->ResetContent();
}

void CDropBtn::SetCurSel(int index) {
  CDropListBox* list = GetListBox();
  if (!list || index < 0 || index >= list->GetCount()) return;
  list->SetCurSel(index);
  // Remembering the index makes closing the list without a choice return to it.
  list->SetRemembered(index);
  SetWindowText(list->GetText(index));
}

int CDropBtn::GetCurSel() const {
  const CDropListBox* list = GetListBox();
  return list ? list->GetCurSel() : -1;
}

void CDropBtn::OpenDropList() {
  if (!m_popup) return;
  const CDropListBox* list = m_popup->GetList();
  const QRect button(mapToGlobal(QPoint(0, 0)), size());
  const QScreen* where = screen();
  const QRect workArea = where ? where->availableGeometry() : QRect(0, 0, 1 << 20, 1 << 20);
  m_popup->Open(DropListRect(button, width(), list->GetCount(), list->GetItemHeight(), MAX_LIST_HEIGHT, workArea));
  update();
}

LRESULT CDropBtn::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_DROPLIST_SELECT) return OnDropListSelect(static_cast<int>(wParam));
  return CWindow::OnMessage(msg, wParam, lParam);
}

LRESULT CDropBtn::OnDropListSelect(int index) {
  CDropListBox* list = GetListBox();
  if (!list) return 0;
  // With autoText off the caption stays as the owner set it, but the index is still remembered and
  // posted.
  if (m_params.autoText) SetWindowText(list->GetText(index));
  list->SetRemembered(index);
  repaint();
  PostMessage(NotifyTarget(), WM_DROPLIST_SELECT, m_params.notifyId, index);
  return 1;
}

CDropBtnLayout CDropBtn::Layout() const {
  // The layout is built again from the current size and the width of an M on each call, so a
  // resize or a new font needs no extra step.
  return CDropBtnLayout(size(), QFontMetrics(CaptionFont()).horizontalAdvance(QLatin1Char('M')));
}

// ---- Mouse and focus.

void CDropBtn::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return CWindow::mousePressEvent(event);
  OpenDropList();
}

void CDropBtn::mouseMoveEvent(QMouseEvent* event) {
  const bool inside = rect().contains(event->position().toPoint());
  // Repaints only when the hover state changes.
  if (m_hover.OnMouseMove(inside) != CHoverTracker::Change::None) update();
  CWindow::mouseMoveEvent(event);
}

void CDropBtn::OnMouseLeave() {
  if (m_hover.OnLeave() != CHoverTracker::Change::None) update();
}

// While the list is open it keeps the keyboard.
void CDropBtn::OnSetFocus(QWidget* oldFocus) {
  CWindow::OnSetFocus(oldFocus);
  // The base handles the focus first. Then, with the list open, the list takes the focus back so
  // keys go to the list.
  if (IsDropListShown()) m_popup->GetList()->setFocus();
}

// ---- Painting.

void CDropBtn::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ColorFromRef(CurrentFill()));
  const QColor ink = ColorFromRef(m_params.textColour);
  const CDropBtnLayout layout = Layout();
  painter.setFont(CaptionFont());
  painter.setPen(ink);
  const QString caption = QString::fromStdString(GetWindowText());
  painter.drawText(layout.TextRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   painter.fontMetrics().elidedText(caption, Qt::ElideRight, layout.TextRect().width()));
  painter.setPen(Qt::NoPen);
  // The arrow is filled in the caption colour with no outline.
  painter.setBrush(ink);
  painter.drawPolygon(layout.Arrow().data(), static_cast<int>(layout.Arrow().size()));
}
