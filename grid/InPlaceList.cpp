/*
 * Builds a combo box over the cell, editable with its own edit field unless the style asks for a
 * drop-down list, filled with the choices and selecting the cell's text. Its rectangle is widened
 * to the widest choice and lengthened to hold the drop-down part, while the widget keeps the
 * cell's height. Tab, Return and Escape act on release, and navigation key presses may end the
 * edit at once; either way the base class reports the key. Losing the focus ends the edit unless
 * it went to the combo or its drop-down.
 */
#include "InPlaceList.h"

#include "InPlaceEndKeys.h"

#include "platform/qt/InputMessage.h"

#include "platform/Messages.h"
#include "platform/qt/KeyMapping.h"
#include "platform/qt/Window.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QStyle>

namespace {

UINT ReleaseKeyCode(int key) {
  if (key == Qt::Key_Escape) return VK_ESCAPE;
  if (key == Qt::Key_Return || key == Qt::Key_Enter) return VK_RETURN;
  return VK_TAB;
}

}  // namespace

CInPlaceList::CInPlaceList(CWindow* parent, const GridRect& rect, UINT style, UINT id, int row, int col,
                           const std::vector<std::string>& choices, const std::string& initialText, UINT firstKey)
    : QComboBox(parent), CInPlaceEditorBase(this, parent, id, row, col, initialText), m_Rect(rect) {
  if (!parent) return;
  setAttribute(Qt::WA_DeleteOnClose);
  const int cellHeight = rect.Height();
  const int scrollExtent = QComboBox::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // Room below the cell for the drop-down part.
  m_Rect.bottom += kDropDownLines * cellHeight + scrollExtent;

  // The low two style bits pick the kind; any kind but the drop-down list gets a typing field.
  const bool editable = (style & 3) != CBS_DROPDOWNLIST;
  if (editable) {
    setEditable(true);
    m_pEdit = new CInPlaceListEdit(this);
    setLineEdit(m_pEdit);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
  }
  QFont font = this->font();
  if (const auto* gridFont = reinterpret_cast<const QFont*>(parent->Send(WM_GETFONT, 0, 0))) font = *gridFont;
  setFont(font);
  for (const std::string& choice : choices) addItem(QString::fromStdString(choice));

  const QFontMetrics metrics(font);
  int widest = 0;
  for (const std::string& choice : choices) {
    widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(choice)));
  }
  // The widest choice, the scroll bar and a space on each side: 60, 16 and 4 give 84, so a 70-wide
  // cell grows to 84.
  m_nDropWidth = widest + scrollExtent + 2 * metrics.horizontalAdvance(QLatin1Char(' '));
  if (m_Rect.Width() < m_nDropWidth) m_Rect.right = m_Rect.left + m_nDropWidth;
  // Only the width changes; the widget keeps the cell's height and the list opens below it.
  setGeometry(m_Rect.left, m_Rect.top, m_Rect.Width(), cellHeight);
  setMaxVisibleItems(kDropDownLines);
  view()->setMinimumWidth(m_nDropWidth);

  const int index = findText(QString::fromStdString(initialText), Qt::MatchExactly | Qt::MatchCaseSensitive);
  // With no exact, case-sensitive match no choice is selected, though an editable combo still
  // shows the old text.
  setCurrentIndex(index);
  if (index < 0 && editable) setEditText(QString::fromStdString(initialText));
  show();
  // A drop-down list takes the focus itself and ignores the first key.
  if (!editable) {
    setFocus(Qt::OtherFocusReason);
    return;
  }
  m_pEdit->setFocus(Qt::OtherFocusReason);
  ApplyFirstKey(firstKey);
}

void CInPlaceList::ApplyFirstKey(UINT firstKey) {
  const int length = static_cast<int>(m_pEdit->text().size());
  if (firstKey == VK_LBUTTON || firstKey == VK_RETURN) {
    m_pEdit->setCursorPosition(length);
    return;
  }
  if (firstKey == VK_BACK) {
    m_pEdit->setCursorPosition(length);
    m_pEdit->backspace();
    return;
  }
  m_pEdit->selectAll();
  if (firstKey >= VK_PRIOR && firstKey <= VK_DOWN) return;
  // Any other key (Tab and Space too) is typed into the field.
  if (firstKey >= 0x20 && firstKey != 0x7F) {
    m_pEdit->insert(QString::fromUcs4(reinterpret_cast<const char32_t*>(&firstKey), 1));
  }
}

bool CInPlaceList::event(QEvent* event) {
  switch (RouteKeys(event)) {
    case KeyRoute::TabToKeyHandler: keyPressEvent(static_cast<QKeyEvent*>(event)); return true;
    case KeyRoute::Swallowed: return true;
    default: return QComboBox::event(event);
  }
}

void CInPlaceList::keyPressEvent(QKeyEvent* event) { OnComboKeyDown(event); }
void CInPlaceList::keyReleaseEvent(QKeyEvent* event) { OnComboKeyUp(event); }

void CInPlaceList::OnComboKeyDown(QKeyEvent* event) {
  event->accept();
  const UINT key = VirtualKeyFromQt(event->key());
  const bool navigation = key == VK_PRIOR || key == VK_NEXT || (key >= VK_LEFT && key <= VK_DOWN);
  if (navigation && (m_bExitOnArrows || GetKeyState(VK_CONTROL) < 0)) {
    EndWithKey(key);
    return;
  }
  // Tab, Return and Escape act when released.
  if (EndsOnRelease(event->key())) return;
  QComboBox::keyPressEvent(event);
}

void CInPlaceList::OnComboKeyUp(QKeyEvent* event) {
  if (!EndsOnRelease(event->key())) {
    QComboBox::keyReleaseEvent(event);
    return;
  }
  event->accept();
  if (event->key() == Qt::Key_Escape) {
    const QString initial = QString::fromStdString(InitialText());
    const int index = findText(initial, Qt::MatchExactly | Qt::MatchCaseSensitive);
    setCurrentIndex(index);
    // Escape restores the cell's original choice and text before the edit ends.
    if (isEditable()) setEditText(initial);
  }
  // Backtab is reported as Tab, and Enter as Return.
  EndWithKey(ReleaseKeyCode(event->key()));
}

void CInPlaceList::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  // With an edit field, the field's own loss of focus ends the edit.
  if (m_pEdit) return;
  OnFocusLost(QApplication::focusWidget(), event->reason());
}

void CInPlaceList::OnFocusLost(QWidget* now, Qt::FocusReason reason) {
  // The drop-down part borrows the focus while it is open.
  if (reason == Qt::PopupFocusReason) return;
  // Focus moving to the combo, one of its children or its drop-down view keeps the edit open.
  if (now && (now == this || isAncestorOf(now) || now == view() || view()->isAncestorOf(now))) return;
  EndEdit();
}
