// The program's cursors: its own hand (resource 213, 32 x 32, hot spot at
// (5, 0)) and the standard shapes by their classic ids.
#pragma once

#include "platform/WinTypes.h"

#include <QCursor>
#include <QImage>

constexpr UINT IDC_HAND_CURSOR = 213;  // the program's own hand
constexpr UINT IDC_ARROW = 32512;
constexpr UINT IDC_IBEAM = 32513;
constexpr UINT IDC_WAIT = 32514;
constexpr UINT IDC_SIZENWSE = 32642;
constexpr UINT IDC_SIZENESW = 32643;
constexpr UINT IDC_SIZEWE = 32644;
constexpr UINT IDC_SIZENS = 32645;
constexpr UINT IDC_SIZEALL = 32646;
constexpr UINT IDC_HAND = 32649;

// The image of cursor 213 (for tests and the cursor itself).
QImage HandCursorImage();
// A cursor of the program's resources (213); the arrow for an unknown id.
QCursor LoadProgramCursor(UINT id);
// A standard cursor by its IDC_ id; the arrow for an unknown id.
QCursor LoadStandardCursor(UINT idc);
