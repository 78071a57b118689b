// The bitmap fader of the channel pages: a vertical control drawn from a
// channel image and a thumb image (each with an optional "active" variant
// and a key-colour transparency, plus a disabled thumb), moved with the
// mouse, the arrow and paging keys and the wheel. It keeps an integer
// position (0 at the top, where the shown value is largest) and tells its
// parent with two posted messages, wParam the control id and lParam the
// position:
//  - WM_SLIDER_MOVING while a drag moves it (at most every 50 ms) and when
//    it gains the focus;
//  - WM_SLIDER_MOVED at the release, after each key and each wheel step.
// Positions from the user always stay inside 0 ... maximum; a disabled fader
// ignores presses, keys and the wheel. A band's gain fader is linked to its
// filter: the filter moves the fader, and the page turns the fader's notices
// into filter edits. A buddy field shares the focus look.
#pragma once

#include "FaderGeometry.h"
#include "KeyColourMask.h"
#include "MoveNotifier.h"

#include "model/IFilterFader.h"
#include "platform/Messages.h"
#include "platform/qt/Window.h"

#include <QImage>
#include <QPixmap>
#include <QPointer>

class CNumEdit;

// Sent or posted to a fader: it takes the focus and shows the focus look.
constexpr UINT WM_FADER_TAKE_FOCUS = WM_USER + 201;

class CBitmapSlider : public CWindow, public IFilterFader {
public:
  static constexpr UINT kMoveTimer = 5;
  static constexpr int kMoveTimerMs = 50;

  explicit CBitmapSlider(QWidget* parent = nullptr, int id = 0);

  // ---- Set-up by the page ---------------------------------------------------
  // The maximum is stored; the minimum is always 0.
  void SetRange(int min, int max, BOOL redraw = FALSE);
  int GetRangeMin() const { return 0; }
  int GetRangeMax() const { return m_geometry.maximum; }
  void SetMargin(int left, int top, int right, int bottom);
  void SetMarginLeft(int m);
  void SetMarginTop(int m);
  void SetMarginRight(int m);
  void SetMarginBottom(int m);
  void SetValueKind(int kind) { m_valueKind = kind; }
  int GetValueKind() const { return m_valueKind; }
  void EnableMoveNotify(BOOL on) { m_moveNotice.Enable(on != FALSE); }
  // The field that shares the focus look (not owned; forgotten when it goes).
  void SetBuddyEdit(CNumEdit* buddy);
  CNumEdit* GetBuddyEdit() const;
  void SetPageSize(int step) { m_pageStep = step; }
  int GetPageSize() const { return m_pageStep; }
  // The dotted focus frame, drawn only over a transparent or missing channel.
  void SetDrawFocusRect(BOOL on) { m_drawFocusRect = on != FALSE; }

  // ---- Images (resource ids; 0 clears) --------------------------------------
  // The control takes the channel image's size. `key` CLR_KEY_FROM_PIXEL
  // takes the transparent colour from pixel (x, y) of each image.
  BOOL SetChannelBitmaps(UINT channel, UINT activeChannel, BOOL transparent, COLORREF key, int x, int y);
  BOOL SetThumbBitmaps(UINT thumb, UINT activeThumb, BOOL transparent, COLORREF key, int x, int y);
  // From now on the thumb and the disabled thumb share the disabled image's
  // mask (its top-left colour is the key).
  BOOL SetDisabledThumbBitmap(UINT id);

  // ---- Position and value ---------------------------------------------------
  // The shown value by the value kind, not clamped; repaints at once.
  void SetValue(int value) override;
  int GetValue() const;
  // Frequency kinds move to the grid entry of `hz`; every kind then clamps.
  void SetFreq(int hz) override;
  // The position read back as a grid frequency (frequency kinds).
  int GetFreq() const;
  // Clamped to the range.
  void SetPos(int pos);
  int GetPos() const { return m_pos; }

  // Disabling during a drag ends the drag.
  void Enable(BOOL enable);
  bool IsEnabled() const { return m_enabled && isEnabled(); }
  // Set by the buddy field when it gains or loses the focus.
  void SetFocusLook(BOOL on);
  bool GetFocusLook() const { return m_focusLook; }
  bool IsDragging() const { return m_dragging; }

  // The track at the control's present images and size.
  CFaderGeometry Geometry() const;
  // Which thumb image a paint shows now.
  enum class ThumbShown { None, Normal, Active, Disabled, Dimmed };
  ThumbShown CurrentThumb() const;

  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void OnTimer(UINT id) override;
  void OnSetFocus(QWidget* oldFocus) override;
  void OnKillFocus(QWidget* newFocus) override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  struct Layer {
    UINT id = 0;
    QImage image;
    CKeyColourMask mask;
    bool IsLoaded() const { return !image.isNull(); }
  };
  // The layer as painted: through `mask` when transparent, else the image
  // store's one converted bitmap of the id, which every fader shares.
  static QPixmap Drawn(const Layer& layer, const CKeyColourMask& mask, bool transparent);
  static bool LoadLayer(UINT id, BOOL transparent, COLORREF key, int x, int y, Layer* out);
  // An image and its optional active variant; nothing changes unless both load.
  static bool LoadPair(UINT id, UINT activeId, BOOL transparent, COLORREF key, int x, int y, Layer* image,
                       Layer* active);
  void RebuildChannelPixmaps();
  void RebuildThumbPixmaps();
  bool MovePos(int pos);  // true when the position changed
  void PostToOwner(UINT msg);
  void EndDrag();
  int PointerRow(int y) const { return Geometry().ClampPointer(y - m_grabOffset); }
  void PaintChannel(QPainter& painter);
  void PaintThumb(QPainter& painter);
  void TakeFocus();

  QPointer<CNumEdit> m_buddy;
  int m_valueKind = FADER_KIND_PLAIN;
  CMoveNotifier m_moveNotice;
  bool m_useHand = true;
  CFaderGeometry m_geometry;  // range and margins; the heights come from the images
  int m_pos = 0;
  int m_pageStep = 13;
  int m_marginLeft = 0;
  int m_marginRight = 0;
  int m_grabOffset = 0;
  bool m_moved = false;
  bool m_dragging = false;
  bool m_pressed = false;
  bool m_focusLook = false;
  bool m_enabled = true;
  bool m_drawFocusRect = true;

  Layer m_channel;
  Layer m_activeChannel;
  bool m_channelTransparent = false;
  Layer m_thumb;
  Layer m_activeThumb;
  Layer m_disabledThumb;
  bool m_thumbTransparent = false;
  UINT m_thumbId = 0;
  // What painting draws, made when the images are set.
  QPixmap m_channelPix;
  QPixmap m_channelBelowThumbPix;
  QPixmap m_activeAboveThumbPix;
  QPixmap m_thumbPix;
  QPixmap m_activeThumbPix;
  QPixmap m_disabledThumbPix;
};
