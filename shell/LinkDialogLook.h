// The look the link's dialogs share (firmware update, connection): the
// program's dark ground, buttons and drop-down lists drawn from our own
// image recipes, light text, edits in the panel colour, and the status red.
#pragma once

#include <QFont>

#include <string>

#include "platform/WinTypes.h"

class CBitButton;
class CComBoxBtn;
class CEdit;
class CSxGroupBox;
class CTransparentStatic;
class CButtonRadio;
class CGradientProgressCtrl;
class CMessageTarget;
class QPainter;
class QWidget;

// Image ids of res/images/dialogs-link.json.
constexpr UINT IDB_LINK_DLG_BUTTON = 27001;  // normal, hover, pressed, disabled: 27001-27004
constexpr UINT IDB_LINK_DLG_LIST = 27005;    // normal, hover, disabled: 27005-27007

// Status and error lines: a red that reads on the dark ground.
constexpr COLORREF LINK_DLG_STATUS_RED = RGB(255, 80, 80);
// The transfer bars' gradient (the main view's and the transfer dialog's):
// the program's accent blues.
constexpr COLORREF LINK_BAR_START = RGB(0x1f, 0x6f, 0xd0);
constexpr COLORREF LINK_BAR_END = RGB(0x2f, 0xc0, 0xff);

COLORREF LinkDialogTextColour();
// The dialog font: Arial of the given point size (Chinese faces fall back).
QFont LinkDialogFont(int points);

void PaintLinkDialogGround(QWidget& dialog, QPainter& painter);
void StyleLinkDialogButton(CBitButton& button);
void StyleLinkDialogEdit(CEdit& edit);
void StyleLinkDialogList(CComBoxBtn& list);
void StyleLinkDialogGroup(CSxGroupBox& group);
void StyleLinkDialogLabel(CTransparentStatic& label);
void StyleLinkDialogRadio(CButtonRadio& radio);
void StyleLinkDialogProgress(CGradientProgressCtrl& bar);
// Fills a dialog's COM port list and selects `current`'s entry; `current`
// takes the name selected. Busy ports are listed too (listing never opens
// a port).
void FillLinkDialogPortList(CComBoxBtn& list, CMessageTarget* owner, UINT id, std::string& current);
