// The limiter/compressor page on the document's model, run modally through a
// presenter the test answers: its layout, what each field shows for the
// model's codes, edits by typing, arrow keys and spin clicks with the
// release encoding, the threshold interlock, the linked outputs' columns,
// the noise gate, the lists that change nothing, the keys that never close
// the window, and its look in both languages.
#include "PageTestKit.h"

#include "controls/ControlServices.h"
#include "controls/ControlStyle.h"
#include "controls/DropListBox.h"
#include "model/DataDefine.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/Music_InData.h"
#include "model/QRB517Doc.h"
#include "model/ShellGlobals.h"
#include "pages/CurSYSDlg.h"
#include "platform/Messages.h"
#include "platform/qt/ImageStore.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "platform/qt/ResourceScript.h"
#include "support/ModelShellRecorder.h"
#include "support/QtAnsweringPresenters.h"

#include <QApplication>
#include <QDir>

#include <cstdlib>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

using pagekit::ChooseInList;
using pagekit::ClickSpinArrow;
using pagekit::TypeInto;
using Field = CCurSYSDlg::Field;

constexpr int kOutputs = CCurSYSDlg::OUTPUTS;
constexpr int kFields = CCurSYSDlg::FIELD_COUNT;

class LimiterPage : public QtFixture {
protected:
  // Switches on the control services the page's widgets rely on, then starts each test in English
  // with g_bOnlineEdit set and a freshly initialised link table; TearDown puts back English,
  // clears g_bOnlineEdit and initialises the link table again, so an edit of g_nOutLinkGroup in
  // one test is not relied on by the next.
  void SetUp() override {
    InstallControlServices();
    g_bChinese = 0;
    g_bOnlineEdit = 1;
    Data().InitLinkTable();
  }
  void TearDown() override {
    g_bChinese = 0;
    g_bOnlineEdit = 0;
    Data().InitLinkTable();
  }

  // The model belongs to the fixture's document, so values set through Out and Music before Run
  // are what the window loads, and edits made in the window can be read back here after it closes.
  CKTV_Data& Data() { return doc.GetKTVData(); }
  CKTV_OutData& Out(int i) { return *Data().GetOutData(i); }
  CMusic_InData& Music(int i) { return *Data().GetMusicData(i); }
  // Model values set before the window opens, without stamps.
  void Prepare(const std::function<void()>& change) {
    // The change runs first and the stamps are cleared afterwards, so Stamped() afterwards reports
    // only what the window itself wrote.
    change();
    Data().ResetChangeStamps(0);
  }
  // Opens the window as the System button does and runs `steps` while it is
  // shown and active; returns the window's result.
  int Run(const std::function<void(CCurSYSDlg&)>& steps) {
    // The presenter runs the callback in place of the window's modal loop; a fatal assertion
    // inside it returns from the callback only, and DoModal then returns whatever result the steps
    // or the window's closing left.
    CAnsweringModalPresenter modal([&](CDialogWindow& running) {
      auto& dlg = dynamic_cast<CCurSYSDlg&>(running);
      ASSERT_TRUE(ShowActive(&dlg));
      steps(dlg);
    });
    // A new window for each Run, so every call loads the model afresh; a test that runs twice (the
    // gallery, the interlock table) sees each window start from the current model values.
    CCurSYSDlg dlg;
    dlg.SetKTVData(&Data());
    return dlg.DoModal();
  }
  // True once any output carries a limiter, compressor or source stamp, or any music input carries
  // a noise-gate stamp: the tests' proof that an action stored something.
  bool Stamped() {
    for (int i = 0; i < kOutputs; ++i) {
      if (Out(i).GetLimiterStamp() || Out(i).GetCompStamp() || Out(i).GetSourceStamp()) return true;
    }
    for (int i = 0; i < MUSIC_CHANNEL_COUNT; ++i) {
      if (Music(i).GetNoiseGateStamp()) return true;
    }
    return false;
  }
  static std::string Text(CCurSYSDlg& dlg, Field field, int output) { return dlg.Edit(field, output).GetWindowText(); }
  // The key goes to the field's inner line edit, where the arrow and commit handling is, and the
  // events are pumped so the model has changed before the caller checks it.
  static void Key(CNumEdit& edit, int key) {
    SendKey(edit.LineEdit(), key);
    PumpEvents();
  }

  // The recorder collects the message boxes and out-of-range reports the page raises; the tests
  // read them through Boxes() and OutOfRange().
  CQRB517Doc doc;
  CModelShellRecorder shell;
};

// ---- Layout ---------------------------------------------------------------------------

TEST_F(LimiterPage, TemplatePutsEachOutputsColumnInItsGroupAndNothingOverlaps) {
  // The layout is checked on the dialog template as the resource script defines it, before any
  // window is built.
  const DialogTemplate* dlg = CResourceScript::Instance().FindDialog(CCurSYSDlg::IDD);
  ASSERT_NE(dlg, nullptr);
  const QRect window(QPoint(0, 0), dlg->size);
  // Every visible control but the frames, inside the window and apart from the others.
  std::vector<const ControlTemplate*> placed;
  for (const ControlTemplate& c : dlg->controls) {
    // The bounds check covers every control, hidden ones and group boxes included; only the
    // overlap check below leaves them out, since a group box is meant to enclose its column.
    EXPECT_TRUE(window.contains(c.rect)) << "control " << c.id;
    if (c.hidden || c.className == "GroupBox") continue;
    for (const ControlTemplate* other : placed) {
      EXPECT_FALSE(c.rect.intersects(other->rect)) << c.id << " overlaps " << other->id;
    }
    placed.push_back(&c);
  }
  for (int i = 0; i < kOutputs; ++i) {
    const ControlTemplate* group = dlg->FindControl(CCurSYSDlg::IDC_GROUP + i);
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->rect.contains(dlg->FindControl(CCurSYSDlg::IDC_CURVE + i)->rect)) << i;
    for (int f = 0; f < kFields; ++f) {
      // Each field's edit and spin id are a base id plus the output index, so output i's column is
      // found by adding i to the base id of every field.
      for (int id : {CCurSYSDlg::EditId(Field(f)) + i, CCurSYSDlg::SpinId(Field(f)) + i}) {
        const ControlTemplate* c = dlg->FindControl(id);
        ASSERT_NE(c, nullptr) << id;
        EXPECT_TRUE(group->rect.contains(c->rect)) << "control " << id << " outside group " << i;
        EXPECT_FALSE(c->hidden) << "spins are visible on this page: " << id;
      }
    }
  }
  // A list takes its image's size: the template gives it room for that.
  for (int id : {CCurSYSDlg::IDC_SOURCE, CCurSYSDlg::IDC_OUTPUT_SOURCE, CCurSYSDlg::IDC_RELEASE_LIST}) {
    // One window for each of the three lists, which checks that the list widget, once built, is
    // exactly the size its template rectangle allows.
    Run([&](CCurSYSDlg& d) {
      QWidget* list = id == CCurSYSDlg::IDC_SOURCE          ? static_cast<QWidget*>(&d.SourceList())
                      : id == CCurSYSDlg::IDC_OUTPUT_SOURCE ? static_cast<QWidget*>(&d.OutputSourceList(0))
                                                            : static_cast<QWidget*>(&d.ReleaseList(0));
      EXPECT_EQ(list->size(), dlg->FindControl(id)->rect.size()) << id;
    });
  }
}

TEST_F(LimiterPage, OpeningSetsUpTextsLabelsListsAndCurvesAsTheWindowGivesThem) {
  // The title follows the language, while the group captions and row labels are expected to stay
  // in English in both passes.
  for (int chinese : {0, 1}) {
    g_bChinese = chinese;
    Run([&](CCurSYSDlg& d) {
      EXPECT_EQ(d.windowTitle().toStdString(), chinese ? "系统" : "System");
      EXPECT_EQ(d.GroupBox(0).DisplayedCaption().toStdString(), "CH1  Limiter &Compression");
      EXPECT_EQ(d.GroupBox(7).DisplayedCaption().toStdString(), "CH8  Limiter & Compression");
      const std::pair<int, const char*> labels[] = {
          {5600, "Level"},   {5601, "At.Time"}, {5602, "Re.Time"}, {5603, "Level"},  {5604, "At.Time"},
          {5605, "Re.Time"}, {9136, "Ratio"},   {9137, "Ratio"},   {2061, "Source"}, {2062, "NoiseGate"}};
      for (const auto& [id, text] : labels) {
        CFontStatic* label = d.Label(id);
        ASSERT_NE(label, nullptr) << id;
        EXPECT_EQ(label->GetWindowText(), text) << id;
        EXPECT_EQ(label->GetFontSize(), CCurSYSDlg::LABEL_FONT_SIZE) << id;
        // The row labels stand at the left; "Source" and "NoiseGate" are centred.
        EXPECT_EQ(label->AlignmentFlags() == DT_LEFT, id != 2061 && id != 2062) << id;
      }
    });
  }
  g_bChinese = 0;
  Run([&](CCurSYSDlg& d) {
    // Collects the texts of a drop list's items in order, read through its list box.
    const auto items = [](CComBoxBtn& list) {
      std::vector<std::string> texts;
      for (int k = 0; k < list.GetListBox()->GetCount(); ++k) texts.push_back(list.GetListBox()->GetText(k));
      return texts;
    };
    EXPECT_EQ(items(d.SourceList()), (std::vector<std::string>{"Main", "AUX", "High", "Bluetooth"}));
    EXPECT_EQ(d.SourceList().GetWindowText(), "") << "the list's choice is never loaded";
    // Every hidden list holds the same items; none is shown, while the source list is.
    for (int k = 0; k < CCurSYSDlg::HIDDEN_LIST_COUNT; ++k) {
      EXPECT_EQ(items(d.OutputSourceList(k)), (std::vector<std::string>{"L", "R", "L+R"}));
      EXPECT_EQ(items(d.ReleaseList(k)),
                (std::vector<std::string>{"Atk * 2", "Atk * 4", "Atk * 6", "Atk * 8", "Atk * 16", "Atk * 32"}));
      EXPECT_FALSE(d.OutputSourceList(k).isVisible());
      EXPECT_FALSE(d.ReleaseList(k).isVisible());
    }
    EXPECT_TRUE(d.SourceList().isVisible());
    for (int i = 0; i < kOutputs; ++i) {
      EXPECT_EQ(d.Curve(i).GetChannel(), i);
      EXPECT_EQ(d.Curve(i).Layout().ScaleMode(), CDynCurveLayout::SCALE_MODE_LIMITER);
      // A drag on the curve is expected to leave this page's fields alone: the curve has no limit
      // buddies to move.
      EXPECT_FALSE(d.Curve(i).HasLimitBuddies()) << "a drag never moves this page's fields";
      // The field's mode is set before the spin's range: the ratio spin steps coarsely.
      EXPECT_EQ(d.Spin(CCurSYSDlg::COMP_RATIO, i).GetValueKind(), 40);
      EXPECT_TRUE(d.Spin(CCurSYSDlg::LIM_RELEASE, i).isVisible());
    }
  });
}

// ---- What the fields show -----------------------------------------------------------------

TEST_F(LimiterPage, EachFieldShowsTheModelsCodeAsTheTableSays) {
  struct Case {
    Field field;
    int output;
    int code;  // as the model holds it
    const char* text;
  };
  // Worked codes: threshold dBu is code/10 − 30 (420 → 12.0, 305 → 0.5); attack below code 7 is
  // (code + 3)/10 ms (6 → 0.9), from 7 on code − 6 ms (206 → 200); release is code + 50 ms (4950 →
  // 5000); ratio codes count tenths from 1:1 (11 → 2.0:1, 191 → 20.0:1).
  const Case cases[] = {
      {CCurSYSDlg::LIM_THRESHOLD, 0, 0, "-30.0dBu"},  {CCurSYSDlg::LIM_THRESHOLD, 1, 420, "12.0dBu"},
      {CCurSYSDlg::LIM_THRESHOLD, 2, 305, "0.5dBu"},  {CCurSYSDlg::COMP_THRESHOLD, 3, 360, "6.0dBu"},
      {CCurSYSDlg::COMP_THRESHOLD, 4, 0, "-30.0dBu"}, {CCurSYSDlg::LIM_ATTACK, 0, 0, "0.3ms"},
      {CCurSYSDlg::LIM_ATTACK, 1, 6, "0.9ms"},        {CCurSYSDlg::COMP_ATTACK, 2, 7, "1ms"},
      {CCurSYSDlg::COMP_ATTACK, 3, 206, "200ms"},     {CCurSYSDlg::COMP_RATIO, 0, 1, "1:1"},
      {CCurSYSDlg::COMP_RATIO, 1, 2, "1.1:1"},        {CCurSYSDlg::COMP_RATIO, 2, 11, "2.0:1"},
      {CCurSYSDlg::COMP_RATIO, 5, 191, "20.0:1"},     {CCurSYSDlg::LIM_RELEASE, 0, 0, "50ms"},
      {CCurSYSDlg::LIM_RELEASE, 1, 100, "150ms"},     {CCurSYSDlg::COMP_RELEASE, 2, 4950, "5000ms"},
      {CCurSYSDlg::COMP_RELEASE, 6, 100, "150ms"},
  };
  Prepare([&] {
    for (const Case& c : cases) {
      CKTV_OutData& o = Out(c.output);
      // The setters take short, and the ratio setter a BYTE, so each code is narrowed to the
      // setter's type before it is stored.
      const auto code = static_cast<short>(c.code);
      switch (c.field) {
        case CCurSYSDlg::LIM_THRESHOLD: o.SetLimThreshold(code); break;
        case CCurSYSDlg::LIM_ATTACK: o.SetLimAttack(code); break;
        case CCurSYSDlg::LIM_RELEASE: o.SetLimRelease(code); break;
        case CCurSYSDlg::COMP_THRESHOLD: o.SetCompThreshold(code); break;
        case CCurSYSDlg::COMP_RATIO: o.SetCompRatio(static_cast<BYTE>(code)); break;
        case CCurSYSDlg::COMP_ATTACK: o.SetCompAttack(code); break;
        case CCurSYSDlg::COMP_RELEASE: o.SetCompRelease(code); break;
      }
    }
    Music(0).SetNoiseGate(100);
    Music(1).SetNoiseGate(0);
  });
  Run([&](CCurSYSDlg& d) {
    // A failure names the field and the output, so a wrong row is easy to find in the table.
    for (const Case& c : cases) EXPECT_EQ(Text(d, c.field, c.output), c.text) << c.field << " " << c.output;
    EXPECT_EQ(d.NoiseGateEdit().GetWindowText(), "-20.0dB") << "music input 1's gate";
    // The other windows show the limiter as this page does.
    for (int i = 0; i < kOutputs; ++i) {
      EXPECT_EQ(Text(d, CCurSYSDlg::LIM_THRESHOLD, i), Out(i).GetLimThresholdText()) << i;
      EXPECT_EQ(Text(d, CCurSYSDlg::LIM_ATTACK, i), Out(i).GetLimAttackText()) << i;
      EXPECT_EQ(Text(d, CCurSYSDlg::LIM_RELEASE, i), Out(i).GetLimReleaseText()) << i;
      EXPECT_EQ(d.Curve(i).GetLimThreshold(), Out(i).GetLimThreshold()) << i;
    }
  });
  // Gate code 100 shows −20.0dB (code − 120); code 0 has no level and shows OFF.
  Prepare([&] { Music(0).SetNoiseGate(0); });
  Run([&](CCurSYSDlg& d) { EXPECT_EQ(d.NoiseGateEdit().GetWindowText(), "OFF"); });
  // Neither window raised a message box while loading these values.
  EXPECT_TRUE(shell.Boxes().empty());
}

// A value read that a field cannot show: the field shows the nearest end
// without a box (the refresh runs while the device's data are taken in,
// under the link's lock), the shell is told once, naming the field and
// what it shows, and the model keeps the value until the field is edited
// (a click into it is no edit). A value at an end of the range is no word.
struct ModelValueCase {
  const char* name;
  std::function<void(CKTV_Data&)> set;
  Field field;  // the field it shows in, on output `output`; -1 for the noise gate
  int output;
  const char* shown;
  std::optional<int> toldValue;  // the value the shell hears of, when it is out of range
  const char* toldFieldEn;
  const char* toldFieldCn;
  std::function<int(CKTV_Data&)> model;
  int kept;
};

// gtest prints a parameter through PrintTo, so a failing row is reported by its name and not by
// its bytes.
void PrintTo(const ModelValueCase& c, std::ostream* os) { *os << c.name; }

// Each parameter gets the full LimiterPage fixture: the same set-up, model and shell recorder as
// the plain tests.
class ModelValuesOutOfRange : public LimiterPage, public testing::WithParamInterface<ModelValueCase> {};

TEST_P(ModelValuesOutOfRange, ShowTheNearestEndWithoutABoxAndAreToldOnce) {
  const ModelValueCase& c = GetParam();
  Prepare([&] { c.set(Data()); });
  Run([&](CCurSYSDlg& d) {
    // A negative output selects the noise-gate field; the row's field value is then ignored.
    CNumEdit& edit = c.output < 0 ? d.NoiseGateEdit() : d.Edit(c.field, c.output);
    EXPECT_EQ(edit.GetWindowText(), c.shown);
    // The front() of an empty list is never read here: the message is only built when the
    // expectation fails, that is when a box exists.
    EXPECT_TRUE(shell.Boxes().empty()) << "a box from the window's refresh: " << shell.Boxes().front().text;
    const std::vector<OutOfRangeValue> told = shell.OutOfRange();
    if (!c.toldValue) {
      EXPECT_TRUE(told.empty()) << told.front().field.en;
    } else {
      ASSERT_EQ(told.size(), 1u);
      EXPECT_EQ(told[0].field, (OutOfRangeValue::Words{c.toldFieldEn, c.toldFieldCn}));
      EXPECT_EQ(told[0].value, *c.toldValue);
      EXPECT_EQ(told[0].shown.en, c.shown);
    }
    // A click into the field and then into another field moves the focus away, which commits if
    // anything commits; the model must still hold the out-of-range value and carry no stamp.
    SendClick(&edit, QPoint(5, 5));
    SendClick(&d.Edit(CCurSYSDlg::LIM_ATTACK, 7), QPoint(5, 5));  // the field loses the focus
    PumpEvents();
    EXPECT_EQ(c.model(Data()), c.kept);
    EXPECT_FALSE(Stamped());
  });
}

// Rows at an end of the range (ratio 1, release 4950) expect no report; rows past it expect one
// naming the value: release 4990 is reported as 5040 ms (code + 50) while the field shows 5000ms.
INSTANTIATE_TEST_SUITE_P(
    Fields, ModelValuesOutOfRange,
    testing::Values(
        ModelValueCase{"RatioZero", [](CKTV_Data& m) { m.GetOutData(4)->SetCompRatio(0); }, CCurSYSDlg::COMP_RATIO, 4,
                       "1:1", 0, "CH5 compressor ratio", "CH5 压缩比",
                       [](CKTV_Data& m) { return int(m.GetOutData(4)->GetCompRatio()); }, 0},
        ModelValueCase{"RatioAboveTheTop", [](CKTV_Data& m) { m.GetOutData(0)->SetCompRatio(250); },
                       CCurSYSDlg::COMP_RATIO, 0, "20.0:1", 250, "CH1 compressor ratio", "CH1 压缩比",
                       [](CKTV_Data& m) { return int(m.GetOutData(0)->GetCompRatio()); }, 250},
        ModelValueCase{"RatioAtTheBottom", [](CKTV_Data& m) { m.GetOutData(4)->SetCompRatio(1); },
                       CCurSYSDlg::COMP_RATIO, 4, "1:1", std::nullopt, "", "",
                       [](CKTV_Data& m) { return int(m.GetOutData(4)->GetCompRatio()); }, 1},
        ModelValueCase{"ReleaseAboveTheTop", [](CKTV_Data& m) { m.GetOutData(3)->SetCompRelease(4990); },
                       CCurSYSDlg::COMP_RELEASE, 3, "5000ms", 5040, "CH4 compressor release time", "CH4 压缩释放时间",
                       [](CKTV_Data& m) { return int(m.GetOutData(3)->GetCompRelease()); }, 4990},
        ModelValueCase{"ReleaseAtTheTop", [](CKTV_Data& m) { m.GetOutData(3)->SetLimRelease(4950); },
                       CCurSYSDlg::LIM_RELEASE, 3, "5000ms", std::nullopt, "", "",
                       [](CKTV_Data& m) { return int(m.GetOutData(3)->GetLimRelease()); }, 4950},
        ModelValueCase{"ThresholdBelowTheBottom", [](CKTV_Data& m) { m.GetOutData(7)->SetLimThreshold(-5); },
                       CCurSYSDlg::LIM_THRESHOLD, 7, "-30.0dBu", -5, "CH8 limiter threshold", "CH8 限幅阈值",
                       [](CKTV_Data& m) { return int(m.GetOutData(7)->GetLimThreshold()); }, -5},
        ModelValueCase{"AttackAboveTheTop", [](CKTV_Data& m) { m.GetOutData(2)->SetCompAttack(300); },
                       CCurSYSDlg::COMP_ATTACK, 2, "200ms", 300, "CH3 compressor attack time", "CH3 压缩启动时间",
                       [](CKTV_Data& m) { return int(m.GetOutData(2)->GetCompAttack()); }, 300},
        ModelValueCase{"NoiseGateAboveTheTop", [](CKTV_Data& m) { m.GetMusicData(0)->SetNoiseGate(101); },
                       CCurSYSDlg::LIM_THRESHOLD, -1, "-20.0dB", 101, "Music input 1 noise gate", "音乐输入1 噪声门",
                       [](CKTV_Data& m) { return m.GetMusicData(0)->GetNoiseGate(); }, 101}),
    [](const testing::TestParamInfo<ModelValueCase>& info) { return std::string(info.param.name); });

// What the shell hears names the field's range and what it shows, in both
// languages, as the field shows codes.
TEST_F(LimiterPage, TheWordAboutAValueOutOfRangeGivesTheFieldsRangeInBothLanguages) {
  // Ratio code 0 is below the lowest code 1, so this window produces exactly one report.
  Prepare([&] { Out(4).SetCompRatio(0); });
  Run([&](CCurSYSDlg&) {});
  const std::vector<OutOfRangeValue> told = shell.OutOfRange();
  ASSERT_EQ(told.size(), 1u);
  // The range and the shown value read the same in both languages, because a ratio has no words to
  // translate.
  EXPECT_EQ(told[0].lowest, (OutOfRangeValue::Words{"1:1", "1:1"}));
  EXPECT_EQ(told[0].highest, (OutOfRangeValue::Words{"20.0:1", "20.0:1"}));
  EXPECT_EQ(told[0].shown, (OutOfRangeValue::Words{"1:1", "1:1"}));
}

TEST_F(LimiterPage, AValueShownAtTheNearestEndIsStoredOnceEdited) {
  Prepare([&] { Out(4).SetCompRatio(0); });
  Run([&](CCurSYSDlg& d) {
    // The step starts from the shown 1:1 (code 1), not from the model's 0, so one Up stores code
    // 2, that is 1.1:1.
    Key(d.Edit(CCurSYSDlg::COMP_RATIO, 4), Qt::Key_Up);
    EXPECT_EQ(Out(4).GetCompRatio(), 2);
  });
}

// ---- Editing -----------------------------------------------------------------------------

TEST_F(LimiterPage, AClickIntoAnyFieldAfterOpeningChangesNothing) {
  // Every value here is inside its range, so loading raises no report and any stamp would come
  // from the clicks alone.
  Prepare([&] {
    for (int i = 0; i < kOutputs; ++i) {
      Out(i).SetLimThreshold(static_cast<short>(330 + i));
      Out(i).SetCompRatio(static_cast<BYTE>(5 + i));
      Out(i).SetCompRelease(static_cast<short>(200 + i));
    }
    Music(0).SetNoiseGate(55);
  });
  Run([&](CCurSYSDlg& d) {
    // Each field of each output is clicked in turn; every click takes the focus from the field
    // before it.
    for (int i = 0; i < kOutputs; ++i) {
      for (int f = 0; f < kFields; ++f) {
        SendClick(&d.Edit(Field(f), i), QPoint(5, 5));
        PumpEvents();
      }
    }
    SendClick(&d.NoiseGateEdit(), QPoint(5, 5));
    SendClick(&d.Edit(CCurSYSDlg::LIM_ATTACK, 0), QPoint(5, 5));  // the gate's field loses the focus
    PumpEvents();
    EXPECT_FALSE(Stamped());
  });
  EXPECT_FALSE(Stamped());
  // The release codes still hold what Prepare set after the window has closed.
  for (int i = 0; i < kOutputs; ++i) EXPECT_EQ(Out(i).GetCompRelease(), 200 + i);
}

TEST_F(LimiterPage, TypedValuesReachTheOutputThroughItsSetters) {
  struct Case {
    const char* name;
    Field field;
    const char* typed;
    std::function<int(CKTV_OutData&)> model;
    int stored;
    const char* shown;
  };
  // Worked rows: "6" dBu is 6 + 30 = 36 tenths, code 360; "10" ms attack is 10 + 6 = 16; "0.5" ms
  // is 5 − 3 = 2; "150" ms release is 150 − 50 = 100; "20" ms and "9000" ms are clamped to codes 0
  // and 4950.
  const Case cases[] = {
      {"limiter threshold", CCurSYSDlg::LIM_THRESHOLD, "6", [](CKTV_OutData& o) { return o.GetLimThreshold(); }, 360,
       "6.0dBu"},
      {"limiter attack in whole ms", CCurSYSDlg::LIM_ATTACK, "10", [](CKTV_OutData& o) { return o.GetLimAttack(); }, 16,
       "10ms"},
      {"limiter attack below 1 ms", CCurSYSDlg::LIM_ATTACK, "0.5", [](CKTV_OutData& o) { return o.GetLimAttack(); }, 2,
       "0.5ms"},
      {"limiter release at its low end", CCurSYSDlg::LIM_RELEASE, "50",
       [](CKTV_OutData& o) { return o.GetLimRelease(); }, 0, "50ms"},
      {"limiter release at its high end", CCurSYSDlg::LIM_RELEASE, "5000",
       [](CKTV_OutData& o) { return o.GetLimRelease(); }, 4950, "5000ms"},
      {"limiter release below its range", CCurSYSDlg::LIM_RELEASE, "20",
       [](CKTV_OutData& o) { return o.GetLimRelease(); }, 0, "50ms"},
      {"compressor threshold", CCurSYSDlg::COMP_THRESHOLD, "-6", [](CKTV_OutData& o) { return o.GetCompThreshold(); },
       240, "-6.0dBu"},
      {"compressor attack", CCurSYSDlg::COMP_ATTACK, "200", [](CKTV_OutData& o) { return o.GetCompAttack(); }, 206,
       "200ms"},
      {"compressor release", CCurSYSDlg::COMP_RELEASE, "150", [](CKTV_OutData& o) { return o.GetCompRelease(); }, 100,
       "150ms"},
      {"compressor release above its range", CCurSYSDlg::COMP_RELEASE, "9000",
       [](CKTV_OutData& o) { return o.GetCompRelease(); }, 4950, "5000ms"},
      {"the ratio is not typed: its spin steps it", CCurSYSDlg::COMP_RATIO, "5",
       [](CKTV_OutData& o) { return o.GetCompRatio(); }, 1, "1:1"},
  };
  // Every row edits output 3 (index 2) in one window, one row after another, so each row starts
  // from what the row before it left.
  Run([&](CCurSYSDlg& d) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      TypeInto(d.Edit(c.field, 2), c.typed);
      EXPECT_EQ(c.model(Out(2)), c.stored);
      EXPECT_EQ(Text(d, c.field, 2), c.shown);
    }
    // After the last release edit, the model's text for output 3's release matches its field.
    EXPECT_EQ(Out(2).GetLimReleaseText(), Text(d, CCurSYSDlg::LIM_RELEASE, 2));
    // Nothing reached the other outputs, each in a link group of its own.
    for (int i : {0, 1, 3, 7}) {
      EXPECT_EQ(Out(i).GetLimiterStamp(), 0) << i;
      EXPECT_EQ(Out(i).GetCompStamp(), 0) << i;
    }
  });
}

// A release typed beyond its range and stepped by the spin before any
// Return: the field shows the top, and so does the output.
TEST_F(LimiterPage, ASpinStepFromATypedReleaseStoresWhatTheFieldThenShows) {
  // Code 1775 is shown as 1825ms; the typed 9604 is past the 5000 ms top when the two spin clicks
  // come.
  Prepare([&] { Out(7).SetLimRelease(1775); });
  Run([&](CCurSYSDlg& d) {
    CNumEdit& field = d.Edit(CCurSYSDlg::LIM_RELEASE, 7);
    ASSERT_TRUE(GiveFocus(field.LineEdit()));
    // Ctrl+A selects the shown text, so the typed digits replace it instead of being appended to
    // it.
    SendKey(field.LineEdit(), Qt::Key_A, Qt::ControlModifier);
    TypeText(field.LineEdit(), "9604");  // no Return
    ClickSpinArrow(d.Spin(CCurSYSDlg::LIM_RELEASE, 7), +1);
    ClickSpinArrow(d.Spin(CCurSYSDlg::LIM_RELEASE, 7), +1);
    d.SetFocus();  // the field loses the focus
    PumpEvents();
    // The field ends at the top of its range, and the output stores the top code 4950, which its
    // text turns back into 5000ms.
    EXPECT_EQ(Text(d, CCurSYSDlg::LIM_RELEASE, 7), "5000ms");
    EXPECT_EQ(Out(7).GetLimRelease(), 4950);
    EXPECT_EQ(Out(7).GetLimReleaseText(), "5000ms");
  });
}

TEST_F(LimiterPage, ThresholdsNeverCrossEachOtherAndTheFieldShowsTheSnappedValue) {
  struct Case {
    const char* name;
    int limiter, compressor;  // before
    Field field;
    const char* typed;
    int limiterAfter, compressorAfter;
    const char* shown;
    bool stamped;
  };
  // The limiter is snapped up to the compressor (typed −5 dBu, code 250, against 300 gives 300,
  // shown 0.0dBu), and the compressor is snapped down to the limiter (−5 against 200 gives 200,
  // shown −10.0dBu).
  const Case cases[] = {
      {"limiter below the compressor", 400, 300, CCurSYSDlg::LIM_THRESHOLD, "-5", 300, 300, "0.0dBu", true},
      {"limiter to the compressor", 400, 300, CCurSYSDlg::LIM_THRESHOLD, "0", 300, 300, "0.0dBu", true},
      {"limiter above the compressor", 300, 300, CCurSYSDlg::LIM_THRESHOLD, "1", 310, 300, "1.0dBu", true},
      {"limiter below a compressor it already meets", 300, 300, CCurSYSDlg::LIM_THRESHOLD, "-20", 300, 300, "0.0dBu",
       false},
      {"compressor above the limiter", 200, 100, CCurSYSDlg::COMP_THRESHOLD, "-5", 200, 200, "-10.0dBu", true},
      {"compressor below the limiter", 200, 100, CCurSYSDlg::COMP_THRESHOLD, "-15", 200, 150, "-15.0dBu", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The compressor is set before the limiter, and Prepare clears the stamps afterwards, so each
    // row starts from exactly the pair listed.
    Prepare([&] {
      Out(1).SetCompThreshold(static_cast<short>(c.compressor));
      Out(1).SetLimThreshold(static_cast<short>(c.limiter));
    });
    Run([&](CCurSYSDlg& d) {
      TypeInto(d.Edit(c.field, 1), c.typed);
      EXPECT_EQ(Out(1).GetLimThreshold(), c.limiterAfter);
      EXPECT_EQ(Out(1).GetCompThreshold(), c.compressorAfter);
      EXPECT_EQ(Text(d, c.field, 1), c.shown);
      // A snap that leaves the stored value as it was (300 typed down to −20 dBu, still 300)
      // stamps nothing.
      EXPECT_EQ(Stamped(), c.stamped);
      // The curve must follow the limiter threshold the model ends with, snapped or not.
      EXPECT_EQ(d.Curve(1).GetLimThreshold(), c.limiterAfter);
    });
  }
  // An arrow step down from a limiter that meets the compressor stays there.
  Prepare([&] {
    Out(1).SetCompThreshold(300);
    Out(1).SetLimThreshold(300);
  });
  Run([&](CCurSYSDlg& d) {
    // From 300 against a compressor at 300, a Down step is snapped back to 300: the field stays at
    // 0.0dBu and nothing is stamped.
    Key(d.Edit(CCurSYSDlg::LIM_THRESHOLD, 1), Qt::Key_Down);
    EXPECT_EQ(Text(d, CCurSYSDlg::LIM_THRESHOLD, 1), "0.0dBu");
    EXPECT_FALSE(Stamped());
  });
}

TEST_F(LimiterPage, RatioSpinStepsByTenthsUpToTwoAndByHalvesAbove) {
  struct Case {
    int from;
    int arrow;  // +1 up, -1 down
    bool byKey;
    int to;
    const char* shown;
  };
  // Worked steps: from 11 an Up gives 16 and a Down gives 6; from 16 a Down gives 11; from 10 an
  // Up gives 11; at 1 and at 191 the ends hold, and from 2 a Down gives 1.
  const Case cases[] = {
      {11, +1, false, 16, "2.5:1"}, {16, -1, false, 11, "2.0:1"}, {11, -1, true, 6, "1.5:1"},
      {10, +1, true, 11, "2.0:1"},  {1, -1, false, 1, "1:1"},     {191, +1, true, 191, "20.0:1"},
      {2, -1, false, 1, "1:1"},
  };
  for (const Case& c : cases) {
    // The trace shows the start code signed by the arrow's direction, which is different for every
    // row (11, −16, −11, 10, −1, 191, −2).
    SCOPED_TRACE(c.from * c.arrow);
    Prepare([&] { Out(5).SetCompRatio(static_cast<BYTE>(c.from)); });
    Run([&](CCurSYSDlg& d) {
      if (c.byKey) {
        Key(d.Edit(CCurSYSDlg::COMP_RATIO, 5), c.arrow > 0 ? Qt::Key_Up : Qt::Key_Down);
      } else {
        ClickSpinArrow(d.Spin(CCurSYSDlg::COMP_RATIO, 5), c.arrow);
      }
      EXPECT_EQ(Out(5).GetCompRatio(), c.to);
      EXPECT_EQ(Text(d, CCurSYSDlg::COMP_RATIO, 5), c.shown);
      // Only a step that changes the code may set the compressor stamp; a step held at an end must
      // leave it at zero.
      EXPECT_EQ(Out(5).GetCompStamp() != 0, c.to != c.from) << "a step that moves nothing stamps nothing";
    });
  }
}

TEST_F(LimiterPage, ALinkedOutputsColumnAndCurveFollowAndAnotherGroupStaysAsItWas) {
  Prepare([&] {
    // Output 2 is put in output 1's group by taking its group number; output 3 keeps a group of
    // its own.
    g_nOutLinkGroup[1] = g_nOutLinkGroup[0];
    Out(2).SetLimRelease(700);
  });
  Run([&](CCurSYSDlg& d) {
    // Output 3's release text is saved before the edits, so it can be checked later that none of
    // them reached it.
    const std::string otherRelease = Text(d, CCurSYSDlg::LIM_RELEASE, 2);
    // One spin click on output 1's ratio also moves output 2 from code 1 to 2, that is 1.1:1.
    ClickSpinArrow(d.Spin(CCurSYSDlg::COMP_RATIO, 0), +1);
    EXPECT_EQ(Out(1).GetCompRatio(), 2);
    EXPECT_EQ(Text(d, CCurSYSDlg::COMP_RATIO, 1), "1.1:1");
    TypeInto(d.Edit(CCurSYSDlg::LIM_THRESHOLD, 0), "3");
    EXPECT_EQ(Out(1).GetLimThreshold(), 330);
    EXPECT_EQ(Text(d, CCurSYSDlg::LIM_THRESHOLD, 1), "3.0dBu");
    EXPECT_EQ(d.Curve(1).GetLimThreshold(), 330) << "the linked curve reads its output again";
    // The link works in both directions: 900 ms typed on output 2 stores 850 (900 − 50) on output
    // 1 and shows 900ms in its column.
    TypeInto(d.Edit(CCurSYSDlg::LIM_RELEASE, 1), "900");
    EXPECT_EQ(Out(0).GetLimRelease(), 850);
    EXPECT_EQ(Text(d, CCurSYSDlg::LIM_RELEASE, 0), "900ms");
    // Output 3 is in a group of its own.
    EXPECT_EQ(Out(2).GetLimThreshold(), 420);
    EXPECT_EQ(Out(2).GetCompRatio(), 1);
    EXPECT_EQ(Text(d, CCurSYSDlg::COMP_RATIO, 2), "1:1");
    EXPECT_EQ(Text(d, CCurSYSDlg::LIM_RELEASE, 2), otherRelease);
    EXPECT_EQ(d.Curve(2).GetLimThreshold(), 420);
    EXPECT_EQ(Out(2).GetLimiterStamp(), 0);
    EXPECT_EQ(Out(2).GetCompStamp(), 0);
  });
}

TEST_F(LimiterPage, NoiseGateFieldEditsMusicInputOneOnly) {
  // Music input 2 is given a gate of its own, so it can be shown to be left alone by every edit of
  // the field.
  Prepare([&] { Music(1).SetNoiseGate(30); });
  Run([&](CCurSYSDlg& d) {
    // −60 dB is stored as code 60 (dB + 120); one Up step adds one code, and −130 dB lies below
    // the range and is clamped to code 0, shown as OFF.
    TypeInto(d.NoiseGateEdit(), "-60");
    EXPECT_EQ(Music(0).GetNoiseGate(), 60);
    EXPECT_EQ(d.NoiseGateEdit().GetWindowText(), "-60.0dB");
    Key(d.NoiseGateEdit(), Qt::Key_Up);
    EXPECT_EQ(Music(0).GetNoiseGate(), 61);
    TypeInto(d.NoiseGateEdit(), "-130");  // below the range: the lowest code, OFF
    EXPECT_EQ(Music(0).GetNoiseGate(), 0);
    EXPECT_EQ(d.NoiseGateEdit().GetWindowText(), "OFF");
    EXPECT_EQ(Music(1).GetNoiseGate(), 30);
    EXPECT_EQ(Music(1).GetNoiseGateStamp(), 0);
  });
}

TEST_F(LimiterPage, TheSourceListChangesNothingAndTheHiddenListsDoWhatTheyAreBuiltFor) {
  Run([&](CCurSYSDlg& d) {
    // All four source items are chosen in turn, and none of them may store anything.
    for (int item = 0; item < 4; ++item) ChooseInList(d.SourceList(), item);
    EXPECT_FALSE(Stamped());
    struct Case {
      int index;
      BOOL leftOff, rightOff;
    };
    const Case cases[] = {{0, FALSE, TRUE}, {1, TRUE, FALSE}, {2, FALSE, FALSE}, {-1, FALSE, FALSE}};
    for (const Case& c : cases) {
      // The hidden lists cannot be clicked, so their selection message is sent to the window
      // directly, with the id of output 4's list and the chosen index.
      d.Send(WM_DROPLIST_SELECT, static_cast<WPARAM>(CCurSYSDlg::IDC_OUTPUT_SOURCE + 3), static_cast<LPARAM>(c.index));
      // Index 0 (L) switches the right side off, 1 (R) the left, and 2 (L+R) and −1 leave both on.
      EXPECT_EQ(Out(3).IsSourceLOff(), c.leftOff) << c.index;
      EXPECT_EQ(Out(3).IsSourceROff(), c.rightOff) << c.index;
    }
    // A release list choice reads the release field again: nothing new, nothing stored.
    const int stamp = Out(4).GetLimiterStamp();
    // Choosing item 2 of output 5's release list must leave its limiter stamp as it was and its
    // release at code 100.
    d.Send(WM_DROPLIST_SELECT, static_cast<WPARAM>(CCurSYSDlg::IDC_RELEASE_LIST + 4), 2);
    EXPECT_EQ(Out(4).GetLimiterStamp(), stamp);
    EXPECT_EQ(Out(4).GetLimRelease(), 100);
  });
}

TEST_F(LimiterPage, ReturnAndEscapeNeverCloseTheWindowOnlyItsCloseBoxDoes) {
  bool closedByBox = false;
  // DoModal's result is returned through Run, so the ending of the window can be checked once the
  // steps are done.
  const int result = Run([&](CCurSYSDlg& d) {
    CNumEdit& field = d.Edit(CCurSYSDlg::COMP_ATTACK, 6);
    // Return commits 20 ms as attack code 26 (ms + 6) and moves the focus to the window; Escape
    // below commits 30 ms as 36 too.
    TypeInto(field, "20", Qt::Key_Return);
    EXPECT_EQ(Out(6).GetCompAttack(), 26) << "Return commits what was typed";
    EXPECT_FALSE(d.IsEnded());
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), &d) << "the window itself takes the focus";
    TypeInto(field, "30", Qt::Key_Escape);
    EXPECT_EQ(Out(6).GetCompAttack(), 36);
    EXPECT_FALSE(d.IsEnded());
    // With the window itself focused.
    SendKeyStroke(&d, Qt::Key_Escape);
    SendKeyStroke(&d, Qt::Key_Return);
    PumpEvents();
    EXPECT_FALSE(d.IsEnded());
    EXPECT_TRUE(d.isVisible());
    d.close();
    closedByBox = d.IsEnded();
  });
  EXPECT_TRUE(closedByBox);
  // An ending by the close box is reported as IDCANCEL.
  EXPECT_EQ(result, IDCANCEL);
}

// Without a window manager's frame there is no close box: the window's own
// Close button, in view in either language, ends it as the close box does.
TEST_F(LimiterPage, ItsCloseButtonClosesTheWindowAsTheCloseBoxDoes) {
  for (int chinese : {0, 1}) {
    g_bChinese = chinese;
    std::string caption;
    QRect at;
    // The button's caption and place are captured inside the window and checked once it has
    // closed.
    const int result = Run([&](CCurSYSDlg& d) {
      CBitButton& close = d.CloseButton();
      ASSERT_TRUE(close.isVisible());
      caption = close.GetWindowText();
      at = close.geometry();
      EXPECT_TRUE(d.rect().contains(at));
      // The click lands on the button's centre; the window must have ended by the time the events
      // have been pumped.
      SendClick(&close, close.rect().center());
      PumpEvents();
      EXPECT_TRUE(d.IsEnded());
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(caption, chinese ? "关闭" : "Close");
    // Opening and closing the window left every stamp clear.
    EXPECT_FALSE(Stamped()) << "closing changes nothing";
  }
}

// ---- The look ----------------------------------------------------------------------------

// Pixels of the output's curve colour inside its curve's plot.
int CurvePixels(CCOM_EXT_LIMStatic& curve) {
  // A pixel counts as curve colour when the sum of its red, green and blue distances from that
  // colour is under 40.
  const QImage image = RenderWidget(&curve);
  const QColor colour = curve.GetCurveColour();
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c(image.pixel(x, y));
      n +=
          std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) + std::abs(c.blue() - colour.blue()) <
          40;
    }
  return n;
}

TEST_F(LimiterPage, EveryCurveIsDrawnInItsOutputsColourUpToItsThreshold) {
  Prepare([&] {
    // Thresholds of 300 + 15i give 0.0, 1.5, 3.0 dBu and so on, a different dot position on each
    // curve.
    for (int i = 0; i < kOutputs; ++i) Out(i).SetLimThreshold(static_cast<short>(300 + 15 * i));
  });
  Run([&](CCurSYSDlg& d) {
    for (int i = 0; i < kOutputs; ++i) {
      CCOM_EXT_LIMStatic& curve = d.Curve(i);
      // A curve that crosses its plot needs more matching pixels than the plot is wide.
      EXPECT_GT(CurvePixels(curve), curve.Layout().Plot().Width()) << "curve " << i;
      const QImage image = RenderWidget(&curve);
      const CRect dot = curve.Layout().DotRect(300 + 15 * i);
      // The pixel at the centre of the threshold's dot is expected to be pure yellow.
      EXPECT_EQ(QColor(image.pixel(dot.CenterPoint().x, dot.CenterPoint().y)), QColor(255, 255, 0)) << i;
    }
  });
}

// The window in both languages; KTV_SAVE_PAGE_PNG names the folder.
TEST_F(LimiterPage, GalleryWhenAsked) {
  const char* folder = std::getenv("KTV_SAVE_PAGE_PNG");
  if (!folder) GTEST_SKIP() << "set KTV_SAVE_PAGE_PNG to a folder to save the window";
  // The folder is made when it is missing, so the saves below can succeed.
  QDir().mkpath(folder);
  Prepare([&] {
    for (int i = 0; i < kOutputs; ++i) {
      Out(i).SetCompThreshold(static_cast<short>(200 + 10 * i));
      Out(i).SetLimThreshold(static_cast<short>(260 + 20 * i));
      // Ratios of 1 + 20i run from 1:1 up to code 141, 16.0:1; releases of 100i run from 50 ms to
      // 750 ms.
      Out(i).SetCompRatio(static_cast<BYTE>(1 + 20 * i));
      Out(i).SetLimRelease(static_cast<short>(100 * i));
    }
  });
  for (int chinese : {0, 1}) {
    g_bChinese = chinese;
    Run([&](CCurSYSDlg& d) {
      const QImage shot = RenderWidget(&d);
      EXPECT_TRUE(shot.save(QDir(folder).filePath(chinese ? "limiter_page_zh.png" : "limiter_page_en.png")));
    });
  }
  // The language is set back to English for the TearDown that follows.
  g_bChinese = 0;
}

}  // namespace

}  // namespace KTV_SUITE_ID
