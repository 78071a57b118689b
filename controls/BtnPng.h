// The image button of the level/delay page, the output page and the input
// selector bar: each look is a PNG with transparency, drawn over whatever
// the parent paints behind the button, so round or shaped images sit
// cleanly on the page's picture. A second image set is shown while the
// program's language is Chinese. The owner checks it, gives it a tag (the
// output page keeps a speaker role there) and two buddies (the labels
// beside a speaker image). Clicks reach the owner as WM_COMMAND (id,
// BN_CLICKED); the check state changes only through SetCheck.
#pragma once

#include "BuddyPair.h"
#include "HoverTracker.h"
#include "MoveNotifier.h"

#include "platform/qt/Window.h"

#include <QPixmap>

#include <array>

// How an image is turned before it is drawn (the classic RotateFlipType values).
enum RotateFlipType {
  RotateNoneFlipNone = 0,
  Rotate90FlipNone = 1,
  Rotate180FlipNone = 2,
  Rotate270FlipNone = 3,
  RotateNoneFlipX = 4,
  Rotate90FlipX = 5,
  Rotate180FlipX = 6,
  Rotate270FlipX = 7,
};

// An image turned as `type` says (rotations clockwise, then the mirror).
QImage ApplyRotateFlip(const QImage& image, int type);

class CBtnPng : public CWindow {
public:
  // The looks in the order they are composed: a look without an image shows
  // the picture of the nearest look before it that has one.
  enum Look {
    LOOK_NORMAL,
    LOOK_HOVER,
    LOOK_PRESSED,
    LOOK_CHECKED_NORMAL,
    LOOK_CHECKED_HOVER,
    LOOK_CHECKED_PRESSED,
    LOOK_DISABLED,
    LOOK_CHECKED_DISABLED,
    LOOK_ZH_NORMAL,
    LOOK_ZH_HOVER,
    LOOK_ZH_PRESSED,
    LOOK_ZH_CHECKED_NORMAL,
    LOOK_ZH_CHECKED_HOVER,
    LOOK_ZH_CHECKED_PRESSED,
    LOOK_COUNT
  };

  explicit CBtnPng(QWidget* parent = nullptr, int id = 0);

  // Kind from the template style; the button is owner-drawn in every case.
  void PreSubclassWindow() override;
  int GetKind() const { return m_kind; }

  // The button takes the normal image's size.
  void SetImages(UINT normal, UINT hover, UINT pressed);
  void SetCheckedImages(UINT normal, UINT hover, UINT pressed);
  // The button takes the disabled image's size.
  void SetDisabledImages(UINT disabled, UINT checkedDisabled);
  // Shown instead of the first six while the program's language is Chinese.
  void SetChineseImages(UINT normal, UINT hover, UINT pressed, UINT checkedNormal, UINT checkedHover,
                        UINT checkedPressed);
  void SetRotateFlip(int type);
  void Redraw() { update(); }

  void SetCheck(BOOL checked);
  BOOL GetCheck() const { return m_checked ? TRUE : FALSE; }
  void SetTag(int tag) { m_tag = tag; }
  int GetTag() const { return m_tag; }
  void SetHover(BOOL hovered);
  bool IsHovered() const { return m_hover.IsHovered(); }
  bool IsPressed() const { return m_hover.IsPressed(); }

  void EnableMoveNotify(BOOL on) { m_moveNotice.Enable(on != FALSE); }
  void SetBuddies(CBtnPng* first, CBtnPng* second) { m_buddies.Set(first, second); }
  void UpdateBuddies(BOOL hovered) { m_buddies.Update(m_checked, hovered != FALSE); }
  CBtnPng* Buddy(int index) const { return index == 0 ? m_buddies.First() : m_buddies.Second(); }
  // Hiding forgets both buddies for good; hiding and showing repaint.
  void ShowWindow(int cmdShow) override;

  // The look the current state shows (push kind).
  Look CurrentLook() const;
  // The picture of a look as composed from the images (null when no look
  // up to it has an image).
  QPixmap LookPicture(Look look) const { return Picture(look); }
  bool HasChineseImages() const { return m_hasChinese; }
  // Repaints asked for so far (tests count them).
  int RepaintRequests() const { return m_repaintRequests; }

  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void OnMouseLeave() override;
  void OnTimer(UINT id) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  // A look's picture is composed when it is first painted: a button shows
  // one look at a time, and most never show their hover or Chinese ones.
  struct ComposedLook {
    QPixmap pixmap;
    bool composed = false;
  };
  const QPixmap& Picture(Look look) const;
  void SetLook(Look look, UINT id);
  void TakeSizeOf(Look look);
  // Forgets the pictures composed so far and repaints.
  void Recompose();
  void Repaint();
  void OnMouseHover();

  std::array<UINT, LOOK_COUNT> m_ids{};
  mutable std::array<ComposedLook, LOOK_COUNT> m_pictures;
  bool m_hasChinese = false;
  int m_rotateFlip = RotateNoneFlipNone;
  int m_kind = 0;
  bool m_checked = false;
  int m_tag = -1;
  CHoverTracker m_hover{CHoverTracker::Mode::OnHover};
  CMoveNotifier m_moveNotice;
  CBuddyPair<CBtnPng> m_buddies;
  int m_repaintRequests = 0;
};
