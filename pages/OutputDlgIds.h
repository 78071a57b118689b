// The output page's control and image ids (template 136 and the images it
// shows), named once for the page, its parts and the tests that find its
// controls by id.
#pragma once

#include "platform/WinTypes.h"

namespace OutputDlgIds {

// Control ids of a band row: base + row index.
inline constexpr int IDC_FREQ_EDIT = 5200;
inline constexpr int IDC_FREQ_SPIN = 5240;
inline constexpr int IDC_Q_EDIT = 4500;
inline constexpr int IDC_Q_SPIN = 4540;
inline constexpr int IDC_GAIN_EDIT = 5000;
inline constexpr int IDC_GAIN_SPIN = 5040;
inline constexpr int IDC_FADER = 5100;
inline constexpr int IDC_LABEL = 5280;
inline constexpr int IDC_BYPASS = 5320;
// Other controls.
inline constexpr int IDC_GRAPH = 4000;
inline constexpr int IDC_ALL_BYPASS = 1976;
inline constexpr int IDC_EQ_MODE = 5686;
inline constexpr int IDC_RESET_EQ = 5687;
inline constexpr int IDC_GEQ_LABELS = 5311;
inline constexpr int IDC_HP_TYPE = 1010;
inline constexpr int IDC_LP_TYPE = 1011;
inline constexpr int IDC_HP_SLOPE = 1012;
inline constexpr int IDC_LP_SLOPE = 1013;
inline constexpr int IDC_HP_FREQ = 1004;
inline constexpr int IDC_LP_FREQ = 1005;
inline constexpr int IDC_HP_SPIN = 1351;
inline constexpr int IDC_LP_SPIN = 1352;
inline constexpr int IDN_HP_TYPE = 1014;  // notify ids of the lists
inline constexpr int IDN_HP_SLOPE = 1015;
inline constexpr int IDN_LP_TYPE = 1016;
inline constexpr int IDN_LP_SLOPE = 1017;
inline constexpr int IDC_FIRST_PEAK = 2820;
inline constexpr int IDC_FIRST_SHELF = 2818;
inline constexpr int IDC_LAST_PEAK = 2821;
inline constexpr int IDC_LAST_SHELF = 2822;
inline constexpr int IDC_FIRST_SLOPE = 2823;
inline constexpr int IDC_SLOPE8 = 9578;
inline constexpr int IDC_LAST_SLOPE = 2824;
inline constexpr int IDN_FIRST_SLOPE = 2825;
inline constexpr int IDN_LAST_SLOPE = 2826;
inline constexpr int IDN_SLOPE8 = 9579;
inline constexpr int IDC_MASTER_FADER = 2571;
inline constexpr int IDC_MASTER_EDIT = 2572;
inline constexpr int IDC_MASTER_SPIN = 2573;
inline constexpr int IDC_MASTER_ON = 2574;
inline constexpr int IDC_PHASE = 4001;
inline constexpr int IDC_PHASE_MARK = 5084;
inline constexpr int IDC_PHASE_MARK_INVERTED = 5085;
inline constexpr int IDC_INPUT_SHOWN = 5688;
inline constexpr int IDC_LEVEL_PAGE = 5689;
// The output map: lock, L/R link, reset, load, save.
inline constexpr int IDC_MAP_LOCK = 4700;
inline constexpr int IDC_LINK_LR = 4701;
inline constexpr int IDC_MAP_RESET = 4702;
inline constexpr int IDC_MAP_LOAD = 4703;
inline constexpr int IDC_MAP_SAVE = 4704;
// The link marks (shown while the current output is linked) and the mark a group rebuild hides.
inline constexpr int IDC_LINK_MARK = 5080;  // 5080-5082
inline constexpr int IDC_GROUP_MARK = 5083;
// The car under the position buttons.
inline constexpr int IDC_VEHICLE = 5090;
inline constexpr UINT IDB_VEHICLE = 7090;
// The delay unit buttons' faces (the template gives their captions).
inline constexpr UINT IDB_UNIT = 4341;
inline constexpr UINT IDB_UNIT_HOVER = 4340;
inline constexpr UINT IDB_UNIT_CHECKED = 4342;

// The page's ground by language and band count, and the input indicator
// (+ input 0-5).
inline constexpr UINT IDB_PAGE_EN = 286;
inline constexpr UINT IDB_PAGE_CN = 287;
inline constexpr UINT IDB_PAGE_EN_8 = 759;
inline constexpr UINT IDB_PAGE_CN_8 = 758;
inline constexpr UINT IDB_INPUT_SHOWN_EN = 452;
inline constexpr UINT IDB_INPUT_SHOWN_CN = 459;
// Marks: the GEQ row labels (unchecked English, checked Chinese), the phase
// marks, and the graph's link mark with its group mark.
inline constexpr UINT IDB_GEQ_LABELS_EN = 797;
inline constexpr UINT IDB_GEQ_LABELS_CN = 796;
inline constexpr UINT IDB_PHASE_MARK = 712;
inline constexpr UINT IDB_PHASE_MARK_INVERTED = 713;
inline constexpr UINT IDB_GRAPH_LINK = 709;
inline constexpr UINT IDB_GRAPH_LINK_GROUP = 3990;
// The master fader (channel, thumb, active thumb).
inline constexpr UINT IDB_MASTER_CHANNEL = 357;
inline constexpr UINT IDB_MASTER_THUMB = 358;
inline constexpr UINT IDB_MASTER_THUMB_ACTIVE = 282;
// Drop-down faces: the cut filters' lists (normal, hover, disabled) and
// the shelf slope lists (normal, hover).
inline constexpr UINT IDB_CUT_LIST = 697;
inline constexpr UINT IDB_CUT_LIST_HOVER = 698;
inline constexpr UINT IDB_CUT_LIST_DISABLED = 699;
inline constexpr UINT IDB_SLOPE_LIST = 2827;
inline constexpr UINT IDB_SLOPE_LIST_HOVER = 2828;
// Edge-band shape buttons: normal, hover, pressed (also their checked face).
inline constexpr UINT IDB_PEAK = 2830;
inline constexpr UINT IDB_LOW_SHELF = 2833;
inline constexpr UINT IDB_HIGH_SHELF = 2836;
// Buttons by language; a set of six is normal, hover and pressed, then the
// same checked, each id one above the one before.
inline constexpr UINT IDB_MASTER_OFF = 529;     // three, then
inline constexpr UINT IDB_MASTER_ON = 526;      // three
inline constexpr UINT IDB_PHASE_EN = 4350;      // six
inline constexpr UINT IDB_PHASE_CN = 4360;      // six
inline constexpr UINT IDB_LEVEL_PAGE_EN = 691;  // three
inline constexpr UINT IDB_LEVEL_PAGE_CN = 694;  // three
inline constexpr UINT IDB_RESET_EQ_EN = 359;
inline constexpr UINT IDB_RESET_EQ_HOVER_EN = 360;
inline constexpr UINT IDB_RESET_EQ_CN = 7004;
inline constexpr UINT IDB_RESET_EQ_HOVER_CN = 7003;
inline constexpr UINT IDB_ALL_BYPASS_EN = 8820;
inline constexpr UINT IDB_ALL_BYPASS_HOVER_EN = 8821;
inline constexpr UINT IDB_ALL_BYPASS_ON_EN = 8822;
inline constexpr UINT IDB_ALL_BYPASS_ON_HOVER_EN = 8823;
inline constexpr UINT IDB_ALL_BYPASS_CN = 7000;
inline constexpr UINT IDB_ALL_BYPASS_HOVER_CN = 7005;
inline constexpr UINT IDB_ALL_BYPASS_ON_CN = 7002;
inline constexpr UINT IDB_ALL_BYPASS_ON_HOVER_CN = 7001;
// The EQ mode button: PEQ (unchecked: normal, hover, pressed), GEQ
// (checked: normal, hover).
inline constexpr UINT IDB_EQ_MODE_PEQ_EN = 740;
inline constexpr UINT IDB_EQ_MODE_HOVER_EN = 742;
inline constexpr UINT IDB_EQ_MODE_PRESSED_EN = 743;
inline constexpr UINT IDB_EQ_MODE_GEQ_EN = 742;
inline constexpr UINT IDB_EQ_MODE_GEQ_HOVER_EN = 741;
inline constexpr UINT IDB_EQ_MODE_PEQ_CN = 744;
inline constexpr UINT IDB_EQ_MODE_HOVER_CN = 747;
inline constexpr UINT IDB_EQ_MODE_PRESSED_CN = 747;
inline constexpr UINT IDB_EQ_MODE_GEQ_CN = 746;
inline constexpr UINT IDB_EQ_MODE_GEQ_HOVER_CN = 745;

// The output map's buttons by language: normal, hover, pressed, then
// checked and checked-hover (a checked button's pressed face is its hover).
inline constexpr UINT IDB_MAP_LOCK_EN = 600;
inline constexpr UINT IDB_MAP_LOCK_HOVER_EN = 599;
inline constexpr UINT IDB_MAP_LOCK_PRESSED_EN = 597;
inline constexpr UINT IDB_MAP_LOCKED_EN = 4412;
inline constexpr UINT IDB_MAP_LOCKED_HOVER_EN = 607;
inline constexpr UINT IDB_MAP_LOCK_CN = 4394;
inline constexpr UINT IDB_MAP_LOCK_HOVER_CN = 4392;
inline constexpr UINT IDB_MAP_LOCK_PRESSED_CN = 4390;
inline constexpr UINT IDB_MAP_LOCKED_CN = 4411;
inline constexpr UINT IDB_MAP_LOCKED_HOVER_CN = 4393;
inline constexpr UINT IDB_LINK_LR_EN = 604;
inline constexpr UINT IDB_LINK_LR_HOVER_EN = 603;
inline constexpr UINT IDB_LINK_LR_PRESSED_EN = 601;
inline constexpr UINT IDB_LINK_LR_ON_EN = 4414;
inline constexpr UINT IDB_LINK_LR_ON_HOVER_EN = 608;
inline constexpr UINT IDB_LINK_LR_CN = 4399;
inline constexpr UINT IDB_LINK_LR_HOVER_CN = 4397;
inline constexpr UINT IDB_LINK_LR_PRESSED_CN = 4395;
inline constexpr UINT IDB_LINK_LR_ON_CN = 4413;
inline constexpr UINT IDB_LINK_LR_ON_HOVER_CN = 4398;
// Reset (normal, hover; pressed shows hover), Load and Save (normal, hover,
// pressed: three ids in a row).
inline constexpr UINT IDB_MAP_RESET_EN = 4407;
inline constexpr UINT IDB_MAP_RESET_HOVER_EN = 4406;
inline constexpr UINT IDB_MAP_RESET_CN = 4403;
inline constexpr UINT IDB_MAP_RESET_HOVER_CN = 4402;
inline constexpr UINT IDB_MAP_LOAD_EN = 4940;
inline constexpr UINT IDB_MAP_LOAD_CN = 4930;
inline constexpr UINT IDB_MAP_SAVE_EN = 4943;
inline constexpr UINT IDB_MAP_SAVE_CN = 4933;
// The link marks' face while the current output is linked; the group mark
// shows the graph's link mark.
inline constexpr UINT IDB_LINK_MARK = 708;

// Images of the band rows: fader channels (the first row's and the
// others', PEQ and GEQ), thumbs (normal, active, outside the pass band)
// and the bypass button (off, on; each with its hover face).
inline constexpr UINT IDB_FADER_PEQ = 610;
inline constexpr UINT IDB_FADER_PEQ_FIRST = 615;
inline constexpr UINT IDB_FADER_GEQ = 614;
inline constexpr UINT IDB_FADER_GEQ_FIRST = 616;
inline constexpr UINT IDB_FADER_THUMB = 611;
inline constexpr UINT IDB_FADER_THUMB_ACTIVE = 613;
inline constexpr UINT IDB_FADER_THUMB_OUTSIDE = 612;
inline constexpr UINT IDB_BYPASS_OFF = 8830;
inline constexpr UINT IDB_BYPASS_OFF_HOVER = 8831;
inline constexpr UINT IDB_BYPASS_ON = 8832;
inline constexpr UINT IDB_BYPASS_ON_HOVER = 8833;

}  // namespace OutputDlgIds
