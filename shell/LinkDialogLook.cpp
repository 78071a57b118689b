/*
 * Gives the link's dialogs one look. Colours come from CImageGenerator's palette and are turned
 * into COLORREF where a control takes one, and text is Arial at a given point size. Each Style
 * function sets the bitmaps and colours of one kind of control. FillLinkDialogPortList fills a
 * drop list with the system's port entries.
 */
#include "shell/LinkDialogLook.h"

#include <QLineEdit>
#include <QPainter>
#include <QWidget>

#include "controls/BitButton.h"
#include "controls/BitmapDraw.h"
#include "controls/ButtonRadio.h"
#include "controls/ComBoxBtn.h"
#include "controls/GradientProgressCtrl.h"
#include "controls/SxGroupBox.h"
#include "controls/TransparentStatic.h"
#include "link/SerialPortEnum.h"
#include "platform/qt/Edit.h"
#include "platform/qt/FontMapping.h"
#include "platform/qt/ImageGenerator.h"

COLORREF LinkDialogTextColour() { return RefFromColor(CImageGenerator::Text()); }

// Points become tenths before the height conversion, so 9 points pass as 90.
QFont LinkDialogFont(int points) { return MakeFont("Arial", PointTenthsToFontHeight(points * 10)); }

void PaintLinkDialogGround(QWidget& dialog, QPainter& painter) {
  // The whole rectangle is filled first, so the accent line drawn after it stays on top.
  painter.fillRect(dialog.rect(), CImageGenerator::Background());
  // A thin accent line under the top edge marks the dialog as the program's.
  painter.fillRect(QRect(0, 0, dialog.width(), 2), CImageGenerator::Accent());
}

void StyleLinkDialogButton(CBitButton& button) {
  // IDB_LINK_DLG_BUTTON and the three ids after it are used: the first three go to SetBitmaps, and
  // the fourth fills both disabled slots.
  button.SetBitmaps(IDB_LINK_DLG_BUTTON, IDB_LINK_DLG_BUTTON + 1, IDB_LINK_DLG_BUTTON + 2);
  button.SetDisabledBitmaps(IDB_LINK_DLG_BUTTON + 3, IDB_LINK_DLG_BUTTON + 3);
  const COLORREF text = LinkDialogTextColour();
  const COLORREF bright = RGB(255, 255, 255);
  // The palette's text colour goes in the first and fourth of the six slots, and white goes in the
  // rest.
  button.SetTextColors(text, bright, bright, text, bright, bright);
  button.SetDisabledTextColor(RefFromColor(CImageGenerator::DisabledCaption()));
}

void StyleLinkDialogEdit(CEdit& edit) {
  const QColor panel = CImageGenerator::Panel();
  const QColor text = CImageGenerator::Text();
  const QColor accent = CImageGenerator::Accent();
  // The style sheet uses %3 twice, so the accent colours both the selection and the border of a
  // focused field.
  edit.LineEdit()->setStyleSheet(QString("QLineEdit { background: %1; color: %2; border: 1px solid #3a414c;"
                                         " border-radius: 3px; padding: 1px 4px; selection-background-color: %3; }"
                                         "QLineEdit:focus { border-color: %3; }")
                                     .arg(panel.name(), text.name(), accent.name()));
}

void StyleLinkDialogList(CComBoxBtn& list) {
  list.SetBitmaps(IDB_LINK_DLG_LIST, IDB_LINK_DLG_LIST + 1);
  list.SetDisabledBitmap(IDB_LINK_DLG_LIST + 2);
  list.SetTextColors(LinkDialogTextColour(), RGB(255, 255, 255));
}

void StyleLinkDialogGroup(CSxGroupBox& group) {
  group.SetColors(RGB(0x3a, 0x41, 0x4c), RGB(0x14, 0x17, 0x1c), false);
  group.SetCaptionColor(RefFromColor(CImageGenerator::Accent()));
}

void StyleLinkDialogLabel(CTransparentStatic& label) { label.SetTextColor(LinkDialogTextColour()); }

void StyleLinkDialogRadio(CButtonRadio& radio) { radio.SetTextColor(LinkDialogTextColour()); }

void StyleLinkDialogProgress(CGradientProgressCtrl& bar) {
  bar.SetStartColor(RGB(0x1f, 0x5f, 0xa8));
  bar.SetEndColor(RefFromColor(CImageGenerator::Accent()));
  bar.SetBkColor(RefFromColor(CImageGenerator::Panel()));
  bar.SetTextColor(RGB(255, 255, 255));
}

void FillLinkDialogPortList(CComBoxBtn& list, CMessageTarget* owner, UINT id, std::string& current) {
  // The list is created and emptied before it is filled, so a second call leaves no old entries.
  list.CreateDropList(owner, id);
  list.ResetItems();
  // ChooseSystemPortEntries is given current, and the list selects the entry that it picks.
  const PortChoices choices = ChooseSystemPortEntries(current);
  for (const std::string& entry : choices.entries) list.AddItem(entry);
  list.SetCurSel(choices.selected);
}
