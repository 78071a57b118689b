// The owner-draw set-up the buttons share: the kind and caption alignment
// read from the template style, and the classic text-drawing flags.
#pragma once

#include "platform/WinTypes.h"

#include <Qt>

constexpr int BUTTON_KIND_PUSH = 0;
constexpr int BUTTON_KIND_CHECK = 2;
constexpr int BUTTON_KIND_RADIO = 4;

constexpr int CAPTION_ALIGN_LEFT = 0;
constexpr int CAPTION_ALIGN_CENTER = 1;
constexpr int CAPTION_ALIGN_RIGHT = 2;

// DrawText flags.
constexpr UINT DT_TOP = 0x0;
constexpr UINT DT_LEFT = 0x0;
constexpr UINT DT_CENTER = 0x1;
constexpr UINT DT_RIGHT = 0x2;
constexpr UINT DT_VCENTER = 0x4;
constexpr UINT DT_BOTTOM = 0x8;
constexpr UINT DT_WORDBREAK = 0x10;
constexpr UINT DT_SINGLELINE = 0x20;
constexpr UINT DT_NOCLIP = 0x100;
constexpr UINT DT_NOPREFIX = 0x800;
constexpr UINT DT_PATH_ELLIPSIS = 0x4000;
constexpr UINT DT_END_ELLIPSIS = 0x8000;
constexpr UINT DT_WORD_ELLIPSIS = 0x40000;

// Kind from the button style: both low bits set -> check box (BS_OWNERDRAW
// 0xB counts as one too); 0x9 bits -> radio; anything else -> push.
int ButtonKindFromStyle(UINT style);
// Caption alignment from the BS_LEFT/BS_RIGHT/BS_CENTER bits (none -> centre).
int CaptionAlignFromStyle(UINT style);
// Applies the set-up to a style: push buttons become owner-drawn.
UINT OwnerDrawStyleFor(UINT style);
// DrawText flags as Qt alignment and text flags.
int DrawTextFlagsToQt(UINT flags);
