// A device the simulator fills from a seed, read by the running program
// over the in-process USB device: every page and every window that shows
// the device's values opens without a message box, each field shows the
// value the device holds, and nothing is written back. The values are read
// from the fields themselves (the code each field's text stands for) and
// compared with the device's bytes. What no page shows stays as the factory
// set it: the input page's curve is flat once every gain it shows is 0.
#include "PageTestKit.h"

#include "model/DataDefine.h"
#include "model/InputSourceTable.h"
#include "model/ShellGlobals.h"
#include "model/SpeakerRoles.h"
#include "pages/CurSYSDlg.h"
#include "pages/InPutDlg.h"
#include "pages/Level_Delay_Dlg.h"
#include "pages/OutputDlg.h"
#include "pages/Pages.h"
#include "protocol/PresetImage.h"
#include "protocol/SystemLayout.h"
#include "shell/Adv_Seting.h"
#include "shell/DataViewDlg.h"
#include "shell/MainFrame.h"
#include "shell/ParameterTable.h"
#include "shell/ProgramDlg.h"
#include "shell/QRB517App.h"
#include "shell/QRB517View.h"
#include "support/QtAnsweringPresenters.h"
#include "support/ShellOnDevice.h"
#include "tools/devsim/DevsimFactoryImage.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

namespace ids = OutputDlgIds;
using pagekit::ClickOn;
using pagekit::Control;
using pagekit::TypeInto;

constexpr int kReleaseShownOffset = 50;  // a release shows in ms, 50 above its code

// Reads a 16-bit value with the low byte first: bytes 0x2C then 0x01 give 300. The caller must
// point at two readable bytes.
int Word(const BYTE* at) { return at[0] | (at[1] << 8); }

// The device's bytes, read once the program has read them.
class CDeviceBytes {
public:
  // The state is taken by value, so every later comparison uses the device's bytes as they were
  // when the fixture was set up. Changes the device makes afterwards are not seen here.
  explicit CDeviceBytes(CDevsimState state) : m_state(std::move(state)) {}
  // A music input's record starts at its item 0 in the working image. Band rows and fixed fields
  // are then found as offsets from that start.
  const BYTE* Music(int input) const { return Image() + MusicItemOffset(input, 0); }
  const BYTE* Output(int output) const { return Image() + OutItemOffset(output, 0); }
  // Bands sit one after another, ITEM_SIZE bytes apart, from the record's start, so band 0 is the
  // record's first item.
  const BYTE* Band(const BYTE* record, int band) const { return record + band * ITEM_SIZE; }
  int Sys(int byte) const { return m_state.sys[static_cast<size_t>(byte)]; }
  // The master level is a two-byte word starting at SYS_MASTER_LEVEL, read the same way as Word.
  int MasterLevel() const { return Word(&m_state.sys[SYS_MASTER_LEVEL]); }
  std::string StoredName(int preset) const {
    // Presets here are numbered from 1, so preset 1 is stored[0]. The name is read as a C string,
    // up to the first zero byte in that preset's data.
    return reinterpret_cast<const char*>(m_state.stored[static_cast<size_t>(preset - 1)].data());
  }
  // Item `item` of music input `input` in the working image (preset 0) or a stored preset.
  std::vector<BYTE> MusicItem(int preset, int input, int item) const {
    const BYTE* at = m_state.Image(preset).data() + MusicItemOffset(input, item);
    return {at, at + ITEM_SIZE};
  }

private:
  // Only the working image; stored presets are reached through MusicItem.
  const BYTE* Image() const { return m_state.current.data(); }
  CDevsimState m_state;
};

// Record bytes of a channel's fixed items.
constexpr int kMusicPolarity = 249, kMusicEqMode = 250, kMusicGain = 254, kMusicNoiseGate = 264;
constexpr int kOutOn = 248, kOutPhase = 249, kOutGain = 250, kOutDelay = 252, kOutEqMode = 254;
// As ExpectOutputPage reads the cut item: high-pass Hz word at 0, type at 2, slope at 3; low-pass
// Hz word at 4, type at 6, slope at 7.
constexpr int kCuts = 256;
constexpr int kCompThreshold = 272, kCompAttack = 274, kCompRelease = 276, kCompRatio = 278;
constexpr int kLimThreshold = 280, kLimAttack = 282, kLimRelease = 284;
// A band item: Hz, gain field (code + 400), bandwidth code, shelf slope, shape.
constexpr int kBandGainOffset = 400;

// The cut-filter item of a music input as the factory sets it.
std::vector<BYTE> FactoryMusicCuts(int input) {
  // A fresh factory image is built on every call, once for each preset and input the cut-filter
  // test checks.
  const DevsimImage factory = DevsimFactoryImage();
  const BYTE* at = factory.data() + MusicItemOffset(input, ITEM_CROSSOVER);
  return {at, at + ITEM_SIZE};
}

// How far apart, in dB, the highest and lowest points of the curve the
// input page's graph last drew lie (the graph spans 24 dB over its plot).
double CurveSpreadDb(CInPutDlg& page) {
  const std::vector<QPointF>& curve = page.Graph().Scene().curve;
  // No curve gives -1, so the caller's "at least 0" check fails rather than passing as flat.
  if (curve.empty()) return -1.0;
  const auto [low, high] =
      std::minmax_element(curve.begin(), curve.end(), [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
  // The pixel spread is scaled so the plot's full height is 24 dB. With a plot 240 high, a spread
  // of 1 pixel gives 0.1 dB, the flat test's limit.
  return (high->y() - low->y()) * 24.0 / page.Graph().Layout().Plot().Height();
}

// The code a field shows now, with what it shows in failures.
::testing::AssertionResult Shows(CNumEdit& field, int code) {
  const int shown = field.GetValue();
  if (shown == code) return ::testing::AssertionSuccess();
  // On a mismatch the message gives the field's text and the code it stands for, so the failure
  // shows both sides.
  return ::testing::AssertionFailure() << "the field shows \"" << field.GetWindowText() << "\" (code " << shown
                                       << "), the device holds code " << code;
}

// The source a mixer-source button shows (6: none), from the image it
// wears: `base` is the language's normal image of source 0.
int SourceOfFace(const CBitButton& button, int base) {
  // The difference from `base`, taken mod 10, is the source. A face of base + 12 gives source 2,
  // and 6 is the "none" face.
  return (static_cast<int>(button.CurrentFace().bitmap) - base) % 10;
}

// A band row shows the band's gain and, outside the GEQ layout, its
// frequency and (`withQ`: a peaking band) its Q.
void ExpectBandRow(CBandRow& shown, const BYTE* band, bool geq, bool withQ) {
  // The gain field holds the gain code plus 400, so a stored word of 412 is shown as code 12.
  EXPECT_TRUE(Shows(shown.gain, Word(band + 2) - kBandGainOffset));
  // In the GEQ layout a row shows only its gain, so frequency and Q are not compared.
  if (geq) return;
  EXPECT_TRUE(Shows(shown.freq, Word(band)));
  if (withQ) {
    EXPECT_TRUE(Shows(shown.q, Word(band + 4)));
  }
}

// The device's "no source" byte maps to the table's none index; any other byte is compared as it
// is.
int SourceShownFor(int sourceByte) { return sourceByte == SYS_SOURCE_NONE ? INPUT_SOURCE_NONE : sourceByte; }

std::string Decimal(double value, const char* unit) {
  char text[32];
  // One decimal and the unit, with no space: 5.0 and "dB" give "5.0dB", as the parameter table
  // writes it.
  std::snprintf(text, sizeof text, "%.1f%s", value, unit);
  return text;
}

class FilledDevice : public ShellOnDevice, public ::testing::WithParamInterface<std::uint32_t> {
protected:
  void UsePages() override { ::RegisterPages(); }
  // Each seed gives the simulator a different set of non-default values to fill the device with.
  void PrepareDevice(CDevsimState& s) override { s.SeedNonDefault(GetParam()); }
  void SetUp() override {
    ShellOnDevice::SetUp();
    if (HasFatalFailure()) return;
    // The snapshot is taken only once the link is quiet, so the program has finished its read
    // before the pages are compared.
    ASSERT_TRUE(WaitUntilQuiet());
    device = std::make_unique<CDeviceBytes>(sim->Device().State());
  }

  CWindow& Page(int page) { return *ShowHostedPage(page); }

  // Runs the view's command that opens a modal window and looks at it.
  template <class Dialog>
  void LookAt(const std::function<void()>& open, const std::function<void(Dialog&)> look) {
    int seen = 0;
    // Every modal window the command runs goes through this presenter. Only a window of type
    // Dialog is counted and looked at, but each one is cancelled, so nothing it holds is applied
    // to the device.
    CAnsweringModalPresenter modal([&](CDialogWindow& running) {
      if (auto* dialog = dynamic_cast<Dialog*>(&running)) {
        ++seen;
        look(*dialog);
      }
      running.EndDialog(IDCANCEL);
    });
    open();
    // Exactly one matching window must have opened; zero means the command opened nothing, and two
    // would be counted as a failure as well.
    EXPECT_EQ(seen, 1) << "the window did not open";
  }

  void ExpectInputPage(CInPutDlg& page);
  void ExpectOutputPage(COutputDlg& page, int output);
  void ExpectVolumePage(CLevel_Delay_Dlg& page);
  void ExpectLimiterWindow(CCurSYSDlg& dlg);
  void ExpectAdvancedSettings(CAdv_Seting& dlg);
  void ExpectParameterTable(CDataViewDlg& dlg);
  void ExpectPresetManager(CProgramDlg& dlg);
  void ExpectDelayShown(CVehicleDiagram& diagram, int output);

  std::unique_ptr<CDeviceBytes> device;
};

void FilledDevice::ExpectInputPage(CInPutDlg& page) {
  // The current-input byte picks both the lit input button and the record whose bands are
  // compared.
  const int input = device->Sys(SYS_CUR_INPUT);
  EXPECT_TRUE(page.InputButton(input).GetCheck()) << "input " << input;
  EXPECT_TRUE(page.ModeButton(device->Sys(SYS_INPUT_MODE)).GetCheck());
  const int hiLevel = device->Sys(SYS_INPUT_OPTION);
  EXPECT_TRUE(page.HiLevelButton(hiLevel).GetCheck());
  // Exactly one of the two Hi.Level ways is lit, the one the option byte names.
  EXPECT_FALSE(page.HiLevelButton(1 - hiLevel).GetCheck());
  EXPECT_EQ(SourceOfFace(page.SourceButton(), g_bChinese ? 3100 : 3120), SourceShownFor(device->Sys(SYS_INPUT_SOURCE)));
  const BYTE* music = device->Music(input);
  // Any nonzero EQ-mode byte means the GEQ layout, which shows gains only.
  const bool geq = music[kMusicEqMode] != 0;
  EXPECT_EQ(page.EqModeButton().GetCheck() != FALSE, geq);
  for (int row = 0; row < CInPutDlg::SHOWN_ROWS; ++row) {
    SCOPED_TRACE("input band " + std::to_string(row + 1));
    // Input bands are always checked with their Q when not in GEQ, since the input page shows no
    // shelves.
    ExpectBandRow(page.Bands().Row(row), device->Band(music, row), geq, true);
  }
}

void FilledDevice::ExpectDelayShown(CVehicleDiagram& diagram, int output) {
  const int field = diagram.SlotOf(output).field;
  // A slot field below 0 means the output has no delay field. That must be so exactly when the
  // output's role is none.
  EXPECT_EQ(field >= 0, device->Sys(SYS_OUT_ROLES + output) != SPK_ROLE_NONE) << "output " << output + 1;
  if (field >= 0) {
    EXPECT_TRUE(Shows(diagram.DelayField(field), Word(device->Output(output) + kOutDelay))) << "output " << output + 1;
  }
}

void FilledDevice::ExpectOutputPage(COutputDlg& page, int output) {
  SCOPED_TRACE("output " + std::to_string(output + 1));
  page.SelectChannel(static_cast<WPARAM>(output));
  // Events are pumped so the page has redrawn for the newly selected channel before its fields are
  // read.
  PumpEvents();
  const BYTE* out = device->Output(output);
  const bool geq = out[kOutEqMode] != 0;
  const int bands = page.BandCount();
  EXPECT_EQ(page.IsGeqLayout(), geq);
  for (int row = 0; row < bands; ++row) {
    SCOPED_TRACE("band " + std::to_string(row + 1));
    const BYTE* band = device->Band(out, row);
    // The band item's last byte is its shape; any shape other than peak is treated as a shelf,
    // which shows no Q.
    const bool shelf = band[ITEM_SIZE - 1] != CFilter::TYPE_PEAK;
    ExpectBandRow(page.Bands().Row(row), band, geq, !shelf);
    if (geq) continue;
    const bool edge = row == 0 || row == bands - 1;
    // Shelves can be shown only in the first or last row, so a shelf anywhere else fails here.
    EXPECT_TRUE(!shelf || edge) << "a shelf in the middle cannot be shown";
    if (edge) {
      const int shelfButton = row == 0 ? ids::IDC_FIRST_SHELF : ids::IDC_LAST_SHELF;
      EXPECT_EQ(Control<CBitButton>(page, shelfButton).GetCheck() != FALSE, shelf);
    }
    if (!shelf) continue;
    // The first row uses the first slope list. The last row uses IDC_SLOPE8 when the page has 8
    // bands, and the last slope list otherwise. The slope sits in band byte 6.
    const int slopeList = row == 0 ? ids::IDC_FIRST_SLOPE : bands == 8 ? ids::IDC_SLOPE8 : ids::IDC_LAST_SLOPE;
    EXPECT_EQ(Control<CComBoxBtn>(page, slopeList).GetCurSel(), band[6]);
  }
  const BYTE* cuts = out + kCuts;
  EXPECT_TRUE(Shows(Control<CNumEdit>(page, ids::IDC_HP_FREQ), Word(cuts)));
  EXPECT_TRUE(Shows(Control<CNumEdit>(page, ids::IDC_LP_FREQ), Word(cuts + 4)));
  EXPECT_EQ(Control<CComBoxBtn>(page, ids::IDC_HP_SLOPE).GetCurSel(), cuts[3]);
  EXPECT_EQ(Control<CComBoxBtn>(page, ids::IDC_LP_SLOPE).GetCurSel(), cuts[7]);
  EXPECT_EQ(Control<CComBoxBtn>(page, ids::IDC_HP_TYPE).GetCurSel(), cuts[2]);
  EXPECT_EQ(Control<CComBoxBtn>(page, ids::IDC_LP_TYPE).GetCurSel(), cuts[6]);
  EXPECT_EQ(Control<CBitButton>(page, ids::IDC_PHASE).GetCheck() != FALSE, out[kOutPhase] != 0);
  COutRoute_Dlg& strip = page.Strip(output);
  EXPECT_TRUE(Shows(strip.LevelEdit(), Word(out + kOutGain)));
  // The strip's on and phase buttons must agree with the same bytes the page's own phase button
  // was checked against.
  EXPECT_EQ(strip.OnButton().GetCheck() != FALSE, out[kOutOn] != 0);
  EXPECT_EQ(strip.PhaseButton().GetCheck() != FALSE, out[kOutPhase] != 0);
  ExpectDelayShown(page.Diagram(), output);
  EXPECT_TRUE(Shows(Control<CNumEdit>(page, ids::IDC_MASTER_EDIT), device->MasterLevel()));
}

void FilledDevice::ExpectVolumePage(CLevel_Delay_Dlg& page) {
  for (int input = 0; input < CLevel_Delay_Dlg::INPUT_COUNT; ++input) {
    SCOPED_TRACE("input " + std::to_string(input + 1));
    EXPECT_TRUE(Shows(page.MusicEdit(input), Word(device->Music(input) + kMusicGain)));
  }
  for (int output = 0; output < CLevel_Delay_Dlg::OUTPUT_COUNT; ++output) {
    SCOPED_TRACE("output " + std::to_string(output + 1));
    const BYTE* out = device->Output(output);
    EXPECT_TRUE(Shows(page.OutputEdit(output), Word(out + kOutGain)));
    EXPECT_EQ(page.OnButton(output).GetCheck() != FALSE, out[kOutOn] != 0);
    EXPECT_EQ(page.PhaseButton(output).GetCheck() != FALSE, out[kOutPhase] != 0);
    ExpectDelayShown(page.Diagram(), output);
  }
  EXPECT_TRUE(Shows(page.MasterEdit(), device->MasterLevel()));
  EXPECT_TRUE(page.InputButton(device->Sys(SYS_CUR_INPUT)).GetCheck());
}

void FilledDevice::ExpectLimiterWindow(CCurSYSDlg& dlg) {
  struct Field {
    CCurSYSDlg::Field field;
    int byte;
    int shownOffset;
    // Only the compressor ratio is a single byte; every other field is a two-byte word.
    bool word;
  };
  const Field fields[] = {
      {CCurSYSDlg::LIM_THRESHOLD, kLimThreshold, 0, true},
      {CCurSYSDlg::LIM_ATTACK, kLimAttack, 0, true},
      {CCurSYSDlg::LIM_RELEASE, kLimRelease, kReleaseShownOffset, true},
      {CCurSYSDlg::COMP_THRESHOLD, kCompThreshold, 0, true},
      {CCurSYSDlg::COMP_RATIO, kCompRatio, 0, false},
      {CCurSYSDlg::COMP_ATTACK, kCompAttack, 0, true},
      {CCurSYSDlg::COMP_RELEASE, kCompRelease, kReleaseShownOffset, true},
  };
  for (int output = 0; output < CCurSYSDlg::OUTPUTS; ++output) {
    const BYTE* out = device->Output(output);
    for (const Field& f : fields) {
      // Release fields add 50, so a stored release of 100 must show as 150.
      const int code = f.word ? Word(out + f.byte) : out[f.byte];
      EXPECT_TRUE(Shows(dlg.Edit(f.field, output), code + f.shownOffset))
          << "output " << output + 1 << ", field " << f.field;
    }
  }
  // The noise gate is compared with music input 0 only.
  EXPECT_TRUE(Shows(dlg.NoiseGateEdit(), device->Music(0)[kMusicNoiseGate]));
}

void FilledDevice::ExpectAdvancedSettings(CAdv_Seting& dlg) {
  // Each system field pairs an edit with the system byte it shows, so a new pair is checked
  // without changing this loop.
  for (const AdvField& field : SystemFields())
    EXPECT_TRUE(Shows(dlg.Edit(field.edit), device->Sys(field.sysByte))) << "system byte " << field.sysByte;
  // The limiter fields follow whichever output the window has selected when it opens.
  const BYTE* out = device->Output(dlg.GetSelectedOutput());
  EXPECT_TRUE(Shows(dlg.Edit(IDC_ADV_LIM_THRESHOLD), Word(out + kLimThreshold)));
  // The volts edit is expected to hold the same threshold code as the threshold edit.
  EXPECT_TRUE(Shows(dlg.Edit(IDC_ADV_LIM_VOLTS), Word(out + kLimThreshold)));
  EXPECT_TRUE(Shows(dlg.Edit(IDC_ADV_LIM_ATTACK), Word(out + kLimAttack)));
  EXPECT_TRUE(Shows(dlg.Edit(IDC_ADV_LIM_RELEASE), Word(out + kLimRelease) + kReleaseShownOffset));
  EXPECT_EQ(SourceOfFace(dlg.SourceButton(), g_bChinese ? 3200 : 3220), SourceShownFor(device->Sys(SYS_INPUT_SOURCE)));
}

// The outputs' gain and limiter rows, in the texts the table gives them.
void FilledDevice::ExpectParameterTable(CDataViewDlg& dlg) {
  const std::vector<std::string> titles = CParameterTable::RowTitles(false);
  // Rows are found by title, so reordering the table does not break the test. A missing title
  // gives -1 and stops the test at the ASSERTs below.
  const auto rowOf = [&titles](const char* title) {
    const auto at = std::find(titles.begin(), titles.end(), title);
    return at == titles.end() ? -1 : static_cast<int>(at - titles.begin());
  };
  const int gainRow = rowOf("Gain");
  const int thresholdRow = rowOf("Threshold");
  const int releaseRow = rowOf("Release");
  ASSERT_GE(gainRow, 0);
  ASSERT_GE(thresholdRow, 0);
  ASSERT_GE(releaseRow, 0);
  CListCtrl& list = dlg.List();
  for (int output = 0; output < OUT_CHANNEL_COUNT; ++output) {
    SCOPED_TRACE("output " + std::to_string(output + 1));
    const BYTE* out = device->Output(output);
    const int col = CParameterTable::kFirstOutputColumn + output;
    // The gain text is (word - 600) / 10 with one decimal: 650 gives "5.0dB". A threshold of 320
    // gives "2.0dBu", and a release of 100 gives "150ms".
    EXPECT_EQ(list.GetItemText(gainRow, col), Decimal((Word(out + kOutGain) - 600) / 10.0, "dB"));
    EXPECT_EQ(list.GetItemText(releaseRow, col), std::to_string(Word(out + kLimRelease) + kReleaseShownOffset) + "ms");
    EXPECT_EQ(list.GetItemText(thresholdRow, col), Decimal((Word(out + kLimThreshold) - 300) / 10.0, "dBu"));
  }
}

void FilledDevice::ExpectPresetManager(CProgramDlg& dlg) {
  // Grid row n holds stored preset n and column 1 its name; row 0 is not compared.
  for (int preset = 1; preset <= STORED_PRESET_COUNT; ++preset)
    EXPECT_EQ(dlg.Grid().GetItemText(preset, 1), device->StoredName(preset)) << "stored preset " << preset;
}

TEST_P(FilledDevice, EveryPageAndWindowShowsTheDevicesValuesWithNoMessageAndWritesNothing) {
  // The program's role for each output must match the role byte the device holds.
  for (int output = 0; output < OUT_CHANNEL_COUNT; ++output)
    EXPECT_EQ(SpkRoleOf(output), device->Sys(SYS_OUT_ROLES + output)) << "output " << output + 1;
  {
    SCOPED_TRACE("input page");
    ExpectInputPage(dynamic_cast<CInPutDlg&>(Page(PAGE_INPUT)));
  }
  {
    SCOPED_TRACE("output page");
    auto& page = dynamic_cast<COutputDlg&>(Page(PAGE_OUTPUT));
    for (int output = 0; output < OUT_CHANNEL_COUNT; ++output) ExpectOutputPage(page, output);
  }
  {
    SCOPED_TRACE("Volume page");
    ExpectVolumePage(dynamic_cast<CLevel_Delay_Dlg&>(Page(PAGE_LEVEL)));
  }
  LookAt<CCurSYSDlg>([this] { View().OnSystemDlg(); }, [this](CCurSYSDlg& dlg) { ExpectLimiterWindow(dlg); });
  LookAt<CAdv_Seting>([this] { View().OnAdvanced(); }, [this](CAdv_Seting& dlg) { ExpectAdvancedSettings(dlg); });
  LookAt<CDataViewDlg>([this] { RunDataViewDlg(View().GetKTVData(), rig->App().GetMainFrame()); },
                       [this](CDataViewDlg& dlg) { ExpectParameterTable(dlg); });
  LookAt<CProgramDlg>([this] { View().OnSaveMachinePreset(); }, [this](CProgramDlg& dlg) { ExpectPresetManager(dlg); });
  // The streamed message is built only when the check fails, when the list is non-empty, so
  // front() has a box to read.
  EXPECT_TRUE(rig->presenter.Texts().empty()) << "first box: \"" << rig->presenter.Texts().front() << "\"";
  // Waiting for quiet first makes sure any write the windows caused has reached the request log
  // before it is scanned.
  ASSERT_TRUE(WaitUntilQuiet());
  DevsimMatch write;
  // Only the command is set, so any write request matches, whatever it addresses.
  write.command = kDevsimWrite;
  for (const DevsimFrame& frame : RequestsSince(0))
    EXPECT_FALSE(write.Matches(frame)) << "written: " << DevsimDescribe(frame);
}

// Every input the page offers, each of its band gains typed to 0: the curve
// its graph draws is flat, as nothing but those gains shapes it.
TEST_P(FilledDevice, TheInputPagesCurveIsFlatWithEveryGainItShowsAtZero) {
  auto& page = dynamic_cast<CInPutDlg&>(Page(PAGE_INPUT));
  int inputsSeen = 0;
  for (int input = 0; input < CInPutDlg::INPUT_COUNT; ++input) {
    // Inputs the page hides are skipped; the count below makes sure at least one was visible.
    if (!page.InputButton(input).isVisible()) continue;
    SCOPED_TRACE("input " + std::to_string(input + 1));
    ++inputsSeen;
    // The button is clicked only when another input is current.
    if (g_nCurInCh != input) ClickOn(page.InputButton(input));
    // The page must have switched to this input's music data, not just the global index, before
    // its gains are typed.
    ASSERT_TRUE(PumpUntil(
        [&] { return g_nCurInCh == input && page.CurrentInput() == View().GetKTVData()->GetMusicData(input); }));
    for (int row = 0; row < CInPutDlg::SHOWN_ROWS; ++row) TypeInto(page.Bands().Row(row).gain, "0");
    for (int row = 0; row < CInPutDlg::SHOWN_ROWS; ++row)
      ASSERT_EQ(page.Bands().Row(row).gain.GetWindowText(), "0.0") << "band " << row + 1;
    // With every shown gain at 0, the page is expected to light its all-bypass button.
    EXPECT_TRUE(page.AllBypassButton().GetCheck());
    const double spread = CurveSpreadDb(page);
    EXPECT_GE(spread, 0.0) << "the graph drew no curve";
    // A tenth of a dB is allowed for the drawing's rounding to pixels.
    EXPECT_LE(spread, 0.1) << "the curve spans " << spread << " dB";
  }
  EXPECT_GT(inputsSeen, 0);
}

// The music inputs' cut filters, which no page shows, hold the factory's
// bytes in the working image and every stored preset.
TEST_P(FilledDevice, TheMusicInputsCutFiltersAreTheFactorys) {
  // Preset 0 is the working image, and 1 to STORED_PRESET_COUNT are the stored presets.
  for (int preset = 0; preset <= STORED_PRESET_COUNT; ++preset) {
    for (int input = 0; input < MUSIC_CHANNEL_COUNT; ++input)
      EXPECT_EQ(device->MusicItem(preset, input, ITEM_CROSSOVER), FactoryMusicCuts(input))
          << "preset " << preset << ", input " << input + 1;
  }
}

// Each seed runs all three tests on its own filled device.
INSTANTIATE_TEST_SUITE_P(Seeds, FilledDevice, ::testing::Values(1u, 7u, 21u, 23u, 34u, 1000u));

}  // namespace

}  // namespace KTV_SUITE_ID
