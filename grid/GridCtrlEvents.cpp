// CGridCtrl: the window's messages, and Qt's events turned into them.
#include "GridCtrl.h"

#include "InputModifiers.h"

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
    case WM_MOUSEWHEEL: OnMouseWheel(static_cast<short>(HIWORD(wParam))); return 0;
    case WM_SIZE: OnSize(); return 0;
    case WM_SYSCOLORCHANGE: OnSysColorChange(); return 0;
    case WM_KEYDOWN: OnKeyDown(static_cast<UINT>(wParam)); return 0;
    case WM_CHAR: OnChar(static_cast<UINT>(wParam)); return 0;
    case WM_GETDLGCODE: return OnGetDlgCode();
    case WM_GETFONT: return reinterpret_cast<LRESULT>(&m_Font);
    case WM_SETFONT: {
      const auto* font = reinterpret_cast<const QFont*>(wParam);
      if (!font) return 0;
      const LOGFONT lf = LogFontFromQFont(*font);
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
      if (notify && notify->hdr.code == LVN_ENDLABELEDIT && notify->hdr.idFrom == IDC_INPLACE_CONTROL) {
        return OnCellEditEnd(notify);
      }
      return 0;
    }
    default: return CWindow::OnMessage(msg, wParam, lParam);
  }
}

bool CGridCtrl::event(QEvent* event) {
  // Tab reaches the grid's key handler while the grid asks for it
  // (instead of moving the focus to the next control).
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      const CInputModifierScope scope(key->modifiers());
      if (OnGetDlgCode() & DLGC_WANTTAB) {
        keyPressEvent(key);
        return true;
      }
    }
  }
  return CWindow::event(event);
}

void CGridCtrl::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect client = GetClientRect();
  // The square between two shown scroll bars belongs to no bar.
  const QRect outside = event->rect() & QRect(client.width(), client.height(), width(), height());
  if (!outside.isEmpty()) painter.fillRect(outside, palette().color(QPalette::Window));
  const QRect clip = event->rect() & client;
  if (clip.isEmpty()) return;
  painter.setClipRect(clip);
  if (m_bDoubleBuffer) {
    CMemDC buffer(&painter, &clip);
    OnDraw(*buffer.Painter(), clip);
  } else {
    OnDraw(painter, clip);
  }
}

void CGridCtrl::resizeEvent(QResizeEvent* event) {
  CWindow::resizeEvent(event);
  OnSize();
}

void CGridCtrl::keyPressEvent(QKeyEvent* event) {
  const CInputModifierScope scope(event->modifiers());
  const UINT key = VirtualKeyFromQt(event->key());
  if (key != 0) OnKeyDown(key, static_cast<UINT>(event->count()), 0);
  // The character the key types, as a translated key message would carry
  // it: printable text, and Backspace, Tab, Return and Escape.
  const QString text = event->text();
  if (text.size() == 1) {
    const UINT ch = text.at(0).unicode();
    const bool control = ch < 0x20 || ch == 0x7F;
    if (!control || ch == VK_BACK || ch == VK_TAB || ch == VK_RETURN || ch == VK_ESCAPE) {
      OnChar(ch, static_cast<UINT>(event->count()), 0);
    }
  } else if (text.size() > 1 && !text.at(0).isNull()) {
    // A character outside the basic plane arrives as a pair.
    OnChar(text.toUcs4().value(0), 1, 0);
  }
  event->accept();
}

void CGridCtrl::mousePressEvent(QMouseEvent* event) {
  const CInputModifierScope scope(event->modifiers());
  const WPARAM flags = MouseKeyFlagsFrom(event->buttons(), event->modifiers());
  if (event->button() == Qt::LeftButton) OnLButtonDown(flags, event->position().toPoint());
  if (event->button() == Qt::RightButton) OnRButtonDown(flags, event->position().toPoint());
  event->accept();
}

void CGridCtrl::mouseReleaseEvent(QMouseEvent* event) {
  const CInputModifierScope scope(event->modifiers());
  if (event->button() == Qt::LeftButton) {
    OnLButtonUp(MouseKeyFlagsFrom(event->buttons(), event->modifiers()), event->position().toPoint());
  }
  event->accept();
}

void CGridCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  // The double click stands alone: it is not a further press.
  const CInputModifierScope scope(event->modifiers());
  if (event->button() == Qt::LeftButton) {
    OnLButtonDblClk(MouseKeyFlagsFrom(event->buttons(), event->modifiers()), event->position().toPoint());
  }
  event->accept();
}

void CGridCtrl::wheelEvent(QWheelEvent* event) {
  OnMouseWheel(event->angleDelta().y());
  event->accept();
}

void CGridCtrl::changeEvent(QEvent* event) {
  CWindow::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) OnSysColorChange();
}
