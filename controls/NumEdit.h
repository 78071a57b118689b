// The numeric field of the pages and dialogs: holds one device code (the
// value model CNumValue) and shows it as text in its display mode. A typed
// text is read back when the field loses the focus; the page hears of every
// change by WM_COMMAND (field id, 0) and of every key by WM_EDIT_MOVE.
//
// Looks: black text on light blue while it has the focus (or is set active),
// white text over the page's background otherwise, grey when disabled. A
// disabled field is read-only and does not keep the focus. In arrow-button
// operation an arrow button (CSpinBtn) covers the field and steps it.
#pragma once

#include "NumValue.h"
#include "SpinBtn.h"

#include "platform/qt/Edit.h"

#include <QColor>
#include <QPointer>

#include <string>

class CBitmapSlider;
class CNumSpin;

class CNumEdit : public CEdit {
public:
  explicit CNumEdit(QWidget* parent = nullptr, int id = 0);
  ~CNumEdit() override;

  // ---- Value and text -------------------------------------------------------
  // Stores the range and sets the code to min; the text stays until the next formatting.
  void SetRange(int min, int max);
  // Takes v when min <= v <= max and shows it; otherwise nothing changes.
  void SetValue(int v);
  void SetScale(double scale) { m_value.SetScale(scale); }
  void SetOffset(double offset) { m_value.SetOffset(offset); }
  void SetMode(int mode, const std::string& unitText = "");
  int GetMode() const { return m_value.GetMode(); }
  BOOL IsModified() const { return m_modified ? TRUE : FALSE; }
  // The code; a text typed since the last reading is read first (quietly:
  // no notice, no rewrite; an unreadable text leaves the code). A number
  // outside the range stays typed until the field is left.
  int GetValue();
  int GetMin() const { return m_value.GetMin(); }
  int GetMax() const { return m_value.GetMax(); }
  // Shows the code's text (and gives it to the arrow button); TRUE.
  virtual BOOL UpdateText();
  std::string FormatValue();
  // The text a code in the range would show, in either language; the field is left as it is.
  std::string FormatCode(int code, bool chinese) const;
  // Reads the typed text back as the field does when it loses the focus.
  void CommitText();
  // After a language change: the delay modes reformat, the others swap the OFF word.
  void RefreshText();
  // A frequency field's filter switched off (or on again): a typed OFF word
  // stands only while it is off; one shown when it comes on gives way to the
  // frequency.
  void SetSwitchedOff(BOOL off);

  // ---- Window state -----------------------------------------------------------
  // SW_SHOW or SW_HIDE, keeping the visibility the page asked for.
  virtual int ShowEdit(int nCmdShow);
  // A disabled field is read-only, grey and gives the focus back at once.
  virtual void EnableEdit(BOOL enable);
  // Arrow-button operation: the arrow button shows and the field is read-only.
  virtual void SetSpinMode(BOOL on);
  void SetActive(BOOL active);
  BOOL IsActive() const { return m_active ? TRUE : FALSE; }
  BOOL IsShown() const { return m_shown ? TRUE : FALSE; }
  BOOL IsEditEnabled() const { return m_enabled ? TRUE : FALSE; }
  // The fader that shares the field's focus look (not owned).
  void SetBuddySlider(CBitmapSlider* slider);
  CBitmapSlider* GetBuddySlider() const;

  // ---- Arrow button -----------------------------------------------------------
  // Creates the arrow button over the field (hidden until SetSpinMode(TRUE)).
  void CreateSpinButton(UINT id);
  BOOL HasSpinButton() const { return m_spinButtonCreated ? TRUE : FALSE; }
  CSpinBtn& SpinButton() { return m_spinButton; }
  // The spin the arrow button steps.
  void SetSpinTarget(int spinId, CNumSpin* spin);
  // The spin that takes the Up and Down keys of this field (set by the spin).
  void SetArrowKeySpin(CNumSpin* spin);

  // The background while the field has the focus.
  static QColor ActiveColour() { return QColor(137, 172, 209); }
  // The hairline around the field otherwise.
  static QColor FrameColour() { return QColor(0x4a, 0x53, 0x63); }

  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
  void OnKeyDown(QKeyEvent* event) override;
  void OnChar(QKeyEvent* event) override;
  void OnSetFocus(QWidget* oldFocus) override;
  void OnKillFocus(QWidget* newFocus) override;
  void OnLButtonDown(QMouseEvent* event) override;
  void OnLButtonDblClk(QMouseEvent* event) override;
  void OnMouseMove(QMouseEvent* event) override;
  void OnUpdate() override;
  void paintEvent(QPaintEvent* event) override;

private:
  // A click: the page hears of it, then the field takes the focus
  // (`event` null for the arrow button's click).
  void Click(QMouseEvent* event);
  // The colours of the current state.
  void ApplyLook();
  void SetShownText(const std::string& text);
  void NotifyChange();

  CNumValue m_value;
  CSpinBtn m_spinButton;
  bool m_spinButtonCreated = false;
  bool m_modified = false;
  bool m_active = false;
  bool m_shown = true;
  bool m_enabled = true;
  // The last click took the focus without placing the caret: no drag selection follows.
  bool m_clickTookFocus = false;
  QPointer<CBitmapSlider> m_buddySlider;
  QPointer<CNumSpin> m_arrowKeySpin;
};
