// CGridCtrl: the window's messages, and Qt's events turned into them.
#include "GridCtrl.h"

#include "platform/qt/InputMessage.h"

#include "controls/MemDC.h"
#include "platform/qt/KeyMapping.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

LRESULT CGridCtrl::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_HSCROLL: OnHScroll(LOWORD(wParam), HIWORD(wParam)); return 0;
    case WM_VSCROLL: OnVScroll(LOWORD(wParam), HIWORD(wParam)); return 0;
    // The wheel delta is the signed high word of wParam, so it goes through short to keep its
    // sign: 0xFF88 becomes -120, a turn towards the user.
    case WM_MOUSEWHEEL: OnMouseWheel(static_cast<short>(HIWORD(wParam))); return 0;
    case WM_SIZE: OnSize(); return 0;
    case WM_SYSCOLORCHANGE: OnSysColorChange(); return 0;
    case WM_KEYDOWN: OnKeyDown(static_cast<UINT>(wParam)); return 0;
    case WM_CHAR: OnChar(static_cast<UINT>(wParam)); return 0;
    // Only WM_GETDLGCODE returns a handler's value; each other message handled here returns 0.
    case WM_GETDLGCODE: return OnGetDlgCode();
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case ID_EDIT_COPY: OnEditCopy(); return 0;
        case ID_EDIT_CUT: OnEditCut(); return 0;
        case ID_EDIT_PASTE: OnEditPaste(); return 0;
        case ID_EDIT_SELECT_ALL: OnEditSelectAll(); return 0;
        // Command ids other than the four edit commands go on to CWindow::OnMessage, as every
        // unhandled message does.
        default: return CWindow::OnMessage(msg, wParam, lParam);
      }
    // The result is the address of the grid's own font member, not a copy, so it points into the
    // grid for as long as the grid lives.
    case WM_GETFONT: return reinterpret_cast<LRESULT>(&m_Font);
    case WM_SETFONT: {
      // wParam carries a QFont pointer; a null one changes nothing and returns 0.
      const auto* font = reinterpret_cast<const QFont*>(wParam);
      if (!font) return 0;
      const LOGFONT lf = LogFontFromQFont(*font);
      // Every existing cell takes the new LOGFONT before the grid's own font is set; empty slots
      // in a row are skipped.
      for (GridRow& cells : m_RowData) {
        for (auto& cell : cells) {
          if (cell) cell->lfFont = lf;
        }
      }
      ApplyFontDescription(lf);
      return 0;
    }
    case WM_NOTIFY: {
      const auto* notify = reinterpret_cast<const GridEditNotify*>(lParam);
      // Only an end-of-edit notice from the in-place editor's id is handled; any other notice
      // returns 0 without going to CWindow.
      if (notify && notify->hdr.code == LVN_ENDLABELEDIT && notify->hdr.idFrom == IDC_INPLACE_CONTROL) {
        return OnCellEditEnd(notify);
      }
      return 0;
    }
    default: return CWindow::OnMessage(msg, wParam, lParam);
  }
}

void CGridCtrl::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect client = GetClientRect();
  // The square between two shown scroll bars belongs to no bar.
  const QRect outside = event->rect() & QRect(client.width(), client.height(), width(), height());
  // OnDraw paints only inside the client rect, so this corner is filled with the palette's window
  // colour here.
  if (!outside.isEmpty()) painter.fillRect(outside, palette().color(QPalette::Window));
  const QRect clip = event->rect() & client;
  // Only the damaged part of the client area is drawn; when none of it was damaged, nothing is
  // drawn.
  if (clip.isEmpty()) return;
  painter.setClipRect(clip);
  if (m_bDoubleBuffer) {
    // With double buffering OnDraw paints on the buffer's painter for the clip area, otherwise
    // straight onto the widget.
    CMemDC buffer(&painter, &clip);
    OnDraw(*buffer.Painter(), clip);
  } else {
    OnDraw(painter, clip);
  }
}

void CGridCtrl::resizeEvent(QResizeEvent* event) {
  CWindow::resizeEvent(event);
  // A Qt resize reaches OnSize just as WM_SIZE does, after the base class has handled it.
  OnSize();
}

namespace {

// The character a key types, as a translated key message carries it:
// Backspace, Tab, Return and Escape by their keys, others by their text
// (control characters such as Delete's excepted). 0 for none.
UINT TypedCharacter(const QKeyEvent& event) {
  // These four keys give their virtual-key codes whatever text Qt reports for them.
  switch (event.key()) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    default: break;
  }
  // UCS-4 counts a character outside the basic plane as one. Empty or multi-character text,
  // characters below 0x20 and 0x7F all give 0.
  const QList<uint> text = event.text().toUcs4();
  if (text.size() != 1 || text[0] < 0x20 || text[0] == 0x7F) return 0;
  return text[0];
}

}  // namespace

void CGridCtrl::keyPressEvent(QKeyEvent* event) {
  const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
  // Tab the grid does not want goes on to the dialog.
  if (tab && !(OnGetDlgCode() & DLGC_WANTTAB)) {
    event->ignore();
    return;
  }
  const UINT key = VirtualKeyFromQt(event->key());
  // One press may call both handlers, as a key-down followed by its character: 'A' gives OnKeyDown
  // then OnChar. A key with no virtual-key mapping (0) skips OnKeyDown.
  if (key != 0) OnKeyDown(key, static_cast<UINT>(event->count()), 0);
  if (const UINT ch = TypedCharacter(*event)) OnChar(ch, static_cast<UINT>(event->count()), 0);
  // The event is accepted even when neither handler ran, so it does not reach the parent.
  event->accept();
}

void CGridCtrl::mousePressEvent(QMouseEvent* event) {
  // Flags describe the buttons and modifiers held now. Only left and right presses are passed on,
  // but every press is accepted.
  const WPARAM flags = MouseKeyFlagsFrom(event->buttons(), event->modifiers());
  if (event->button() == Qt::LeftButton) OnLButtonDown(flags, event->position().toPoint());
  if (event->button() == Qt::RightButton) OnRButtonDown(flags, event->position().toPoint());
  event->accept();
}

void CGridCtrl::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    OnLButtonUp(MouseKeyFlagsFrom(event->buttons(), event->modifiers()), event->position().toPoint());
  }
  event->accept();
}

void CGridCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  // The double click stands alone: it is not a further press.
  if (event->button() == Qt::LeftButton) {
    OnLButtonDblClk(MouseKeyFlagsFrom(event->buttons(), event->modifiers()), event->position().toPoint());
  }
  event->accept();
}

void CGridCtrl::wheelEvent(QWheelEvent* event) {
  // Only the vertical angle is used; a typical notch is 120, in eighths of a degree.
  OnMouseWheel(event->angleDelta().y());
  event->accept();
}

void CGridCtrl::changeEvent(QEvent* event) {
  CWindow::changeEvent(event);
  // A palette change is handled like WM_SYSCOLORCHANGE.
  if (event->type() == QEvent::PaletteChange) OnSysColorChange();
}
