// The device's system bytes and its other blocks: sizes, and where each
// value sits in the system block that the system frames carry.
#pragma once

#include "platform/WinTypes.h"

constexpr int SYS_DATA_SIZE = 25;
constexpr int SYS_CUR_INPUT = 0;  // block 2
constexpr int SYS_INPUT_MODE = 1;
constexpr int SYS_INPUT_ARRANGEMENT = 2;
constexpr int SYS_INPUT_OPTION = 3;
constexpr int SYS_INPUT_SOURCE = 4;  // 0-5, 255 = none
constexpr int SYS_MASTER_LEVEL = 8;  // block 5, u16
constexpr int SYS_INPUT_FLAG = 12;
constexpr int SYS_MASTER_ON = 14;
constexpr int SYS_BYTE11_COPY = 15;
constexpr int SYS_OUT_ROLES = 16;   // block 6, roles of outputs 1-8
constexpr int SYS_CUR_PRESET = 24;  // sub-type 52
constexpr int SYS_BLOCK2_OFFSET = 0;
constexpr int SYS_BLOCK5_OFFSET = 8;
constexpr int SYS_BLOCK6_OFFSET = 16;
constexpr int SYS_BLOCK_SIZE = 8;
constexpr BYTE SYS_SOURCE_NONE = 255;

constexpr int MODE_DATA_SIZE = 66;
constexpr int MODE_DATA_CUR_MODE = 64;
constexpr int DEV_VERSION_SIZE = 12;
constexpr int DEVICE_STATUS_SIZE = 16;
constexpr int SYS_ITEM_CODE_COUNT = 6;
