// A preset file's name becomes the working preset's name when the file is
// saved or loaded online. Through the commands the menu runs, against the
// simulator: PRESET shows, the program holds, the device is sent and holds
// one name, the part of the file's name the device can store, cut only
// between characters; the file itself is saved whatever its name.
#include "DeviceDialogRig.h"

#include "model/PresetFileFormat.h"
#include "platform/TextCodec.h"
#include "support/PlatformTempDir.h"
#include "support/PresetFileFixtures.h"

#include <algorithm>
#include <string>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

struct NameCase {
  const char* what;
  std::string fileName;
  std::string held;  // what the device can store of it
};

const NameCase kNames[] = {
    {"emoji and a flag", "Party\xf0\x9f\x8e\x89\xf0\x9f\x87\xa8\xf0\x9f\x87\xb3x", "Partyx"},
    {"nothing but a flag", "\xf0\x9f\x87\xa8\xf0\x9f\x87\xb3", "Custom"},
    {"Chinese longer than the field", "摇滚派对现场版本", "摇滚派对现场"},  // 16 bytes: six characters fit
    {"a Chinese character across the field's end", "ABCDEFGHIJKL中", "ABCDEFGHIJKL"},
    {"exactly the field's length", "A摇滚派对现场", "A摇滚派对现场"},  // 13 bytes
    {"ASCII longer than the field", "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLM"},
    {"plain ASCII", "Hall", "Hall"},
};

enum class Through { Save, Load };

// The device's name field holding `name`: its GBK bytes, zero filled.
std::vector<BYTE> NameField(const std::string& name) {
  const TextConversion gbk = Utf8ToGbk(name);
  EXPECT_TRUE(gbk.ok) << gbk.error;
  std::vector<BYTE> field(PRESET_NAME_SIZE, 0);
  std::copy(gbk.text.begin(), gbk.text.end(), field.begin());
  return field;
}

class PresetFileNames : public DeviceDialogTest, public testing::WithParamInterface<Through> {
protected:
  // Saves or loads the file `fileName`.qjas as the menu's command does and
  // waits until the device has all the program sends.
  void TakeTheName(const std::string& fileName) {
    const std::string path = folder.File(fileName + ".qjas");
    if (GetParam() == Through::Load) PresetFileWriteAll(path, PresetFileReadAll(source));
    CAnsweringFilePresenter files({path});
    if (GetParam() == Through::Save) {
      ASSERT_TRUE(View().SavePresetFile());
      EXPECT_EQ(PresetFileReadAll(path).size(), PRESET_FILE_SIZE) << "the file is saved whatever its name";
    } else {
      ASSERT_TRUE(View().LoadPresetFile());
      ASSERT_TRUE(PumpUntil([this] { return TransferOver(); }));
    }
    ASSERT_TRUE(WaitUntilQuiet());
  }
  static std::vector<BYTE> ProgramsName() {
    CCriticalSectionGuard guard(g_csSendQueue);
    return {g_CurPreset.abyName, g_CurPreset.abyName + PRESET_NAME_SIZE};
  }
  // The last working-preset name the device was sent after `from`.
  std::vector<BYTE> NameSentSince(size_t from) const {
    std::vector<BYTE> sent;
    for (const DevsimFrame& frame : RequestsSince(from)) {
      if (DevsimMatch::SystemWrite(kDevsimSubName).Matches(frame) && frame.Preset() == 0) sent = frame.DataBytes();
    }
    return sent;
  }

  CPlatformTempDir folder;
  std::string source = folder.File("source.qjas");
};

TEST_P(PresetFileNames, PresetShowsTheNameTheDeviceIsSentAndHolds) {
  if (GetParam() == Through::Load) {
    CAnsweringFilePresenter files({source});
    ASSERT_TRUE(View().SavePresetFile());
  }
  for (const NameCase& c : kNames) {
    SCOPED_TRACE(c.what);
    const size_t mark = Mark();
    TakeTheName(c.fileName);
    if (HasFatalFailure()) return;
    const std::vector<BYTE> field = NameField(c.held);
    EXPECT_EQ(View().GetPresetNameDisplay()->GetWindowText(), c.held) << "what PRESET shows";
    EXPECT_EQ(ProgramsName(), field) << "what the program holds";
    EXPECT_EQ(NameSentSince(mark), field) << "what the device was sent";
    EXPECT_EQ(sim->Device().State().Name(0), field) << "what the device holds";
  }
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

INSTANTIATE_TEST_SUITE_P(Through, PresetFileNames, testing::Values(Through::Save, Through::Load),
                         [](const testing::TestParamInfo<Through>& info) {
                           return std::string(info.param == Through::Save ? "Save" : "Load");
                         });

}  // namespace

}  // namespace KTV_SUITE_ID
