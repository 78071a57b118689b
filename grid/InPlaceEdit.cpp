/*
 * Builds a line edit over the cell, aligned by the ES_ style, in the grid's font and limited by a
 * validator, then replays the key that opened it. Keys become classic character codes in OnChar,
 * which ends the edit through the base class on Tab, Return or Escape. Navigation keys also end it
 * when arrows exit. Each accepted character or backspace widens the editor to fit the text.
 */
#include "InPlaceEdit.h"

#include "GridCtrl.h"
#include "TypedTextValidator.h"
#include "platform/qt/InputMessage.h"

#include "platform/qt/KeyMapping.h"
#include "platform/qt/WindowStyles.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include <algorithm>

CInPlaceEdit::CInPlaceEdit(CWindow* parent, const GridRect& rect, UINT style, UINT id, int row, int col,
                           const std::string& initialText, UINT firstKey)
    : QLineEdit(parent),
      CInPlaceEditorBase(this, parent, id, row, col, initialText),
      m_bExitOnArrows(firstKey != VK_LBUTTON),
      m_Rect(rect) {
  // Without a parent, no window setup, text or first key is applied.
  if (!parent) return;
  setAttribute(Qt::WA_DeleteOnClose);
  if (style & ES_RIGHT) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  } else if (style & ES_CENTER) {
    setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  } else {
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  }
  setGeometry(m_Rect.FillArea());
  // The grid answers WM_GETFONT with a pointer to its font, or null to keep the default.
  if (const auto* font = reinterpret_cast<const QFont*>(parent->Send(WM_GETFONT, 0, 0))) setFont(*font);
  setValidator(new CTypedTextValidator(this, kMaxTypedChars));
  setText(QString::fromStdString(initialText));
  show();
  setFocus(Qt::OtherFocusReason);
  // Runs after the text is set and the focus is taken, so the first key acts on the shown text.
  ApplyFirstKey(firstKey);
}

void CInPlaceEdit::ApplyFirstKey(UINT firstKey) {
  const int length = static_cast<int>(text().size());
  switch (firstKey) {
    case VK_LBUTTON:
    case VK_RETURN: setCursorPosition(length); return;
    case VK_BACK:
      // Backspace moves to the end and deletes the last character.
      setCursorPosition(length);
      OnChar(firstKey);
      return;
    case VK_TAB:
    case ' ':
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: selectAll(); return;
    default:
      // A typed character replaces the whole text.
      selectAll();
      OnChar(firstKey);
      return;
  }
}

bool CInPlaceEdit::event(QEvent* event) {
  switch (RouteKeys(event)) {
    case KeyRoute::TabToKeyHandler: keyPressEvent(static_cast<QKeyEvent*>(event)); return true;
    case KeyRoute::Swallowed: return true;
    default: return QLineEdit::event(event);
  }
}

void CInPlaceEdit::keyPressEvent(QKeyEvent* event) {
  event->accept();
  // Alt with a character (a menu mnemonic) is swallowed.
  if ((event->modifiers() & Qt::AltModifier) && !event->text().isEmpty()) return;
  switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: OnChar(VK_TAB); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: OnChar(VK_RETURN); return;
    case Qt::Key_Escape: OnChar(VK_ESCAPE); return;
    default: break;
  }
  const UINT key = VirtualKeyFromQt(event->key());
  const bool navigation = key == VK_PRIOR || key == VK_NEXT || (key >= VK_LEFT && key <= VK_DOWN);
  // Arrow and page keys end the edit, carrying the key, when arrows exit or Ctrl is held;
  // otherwise they move the cursor.
  if (navigation && (m_bExitOnArrows || GetKeyState(VK_CONTROL) < 0)) {
    EndWithKey(key);
    return;
  }
  const QString typed = event->text();
  // Judged before the base handler, since only a printable character (not a control code or DEL)
  // or Backspace can change the width.
  const bool character = typed.size() >= 1 && typed.at(0).unicode() >= 0x20 && typed.at(0).unicode() != 0x7F;
  QLineEdit::keyPressEvent(event);
  if (character || key == VK_BACK) GrowToText();
}

void CInPlaceEdit::OnChar(UINT ch) {
  switch (ch) {
    case VK_ESCAPE:
      setText(QString::fromStdString(InitialText()));
      EndWithKey(ch);
      return;
    case VK_TAB:
    case VK_RETURN: EndWithKey(ch); return;
    case VK_BACK:
      backspace();
      GrowToText();
      return;
    default: break;
  }
  if (ch < 0x20 || ch == 0x7F) return;
  // The validator refuses a ninth character and double-byte characters.
  insert(QString::fromUcs4(reinterpret_cast<const char32_t*>(&ch), 1));
  GrowToText();
}

void CInPlaceEdit::GrowToText() {
  CWindow* owner = Owner();
  if (!owner) return;
  const int wanted = fontMetrics().horizontalAdvance(text() + QStringLiteral("  "));
  if (wanted <= m_Rect.Width()) return;
  int limit = owner->width();
  if (const auto* grid = dynamic_cast<const CGridCtrl*>(owner)) limit = grid->GetClientRect().width();
  // Widens to fit the text plus two spaces, up to the grid's client width, and never narrower than
  // now: left 100, right 160, a 90-pixel text and a 400-wide grid give right 190.
  m_Rect.right = std::min(m_Rect.left + wanted, std::max(m_Rect.right, limit));
  setGeometry(m_Rect.FillArea());
}

void CInPlaceEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // A popup (such as an input method's) only borrows the focus.
  if (event->reason() == Qt::PopupFocusReason) return;
  EndEdit();
}

// Accepted without a menu, so no context menu opens over the cell.
void CInPlaceEdit::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }
