// The resource script refuses what it cannot mean: unknown sections, keys,
// looks and states, and an id another file already defined unless the new
// entry says it replaces it; dialogs given in dialog units take their
// pixels from their font in one place.
#include "support/QtResourceTables.h"
#include "support/QtTestApp.h"

#include "platform/qt/DialogUnits.h"
#include "platform/qt/DialogWindow.h"
#include "platform/qt/ImageGenerator.h"
#include "platform/qt/ResourceScript.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <string>

namespace KTV_SUITE_ID {

namespace {

// Tests that CResourceScript turns JSON text into dialog, menu, string and image tables and
// refuses what it cannot read. The refusal cases check that a failed merge names the file and
// entry and keeps nothing of the text. The other cases cover how repeat groups expand, how image
// states are matched, which file may redefine an id, and how dialog units convert to pixels. The
// last case checks that the embedded script equals the source files merged in name order. Most
// cases build a private CResourceScript, but two use the program's shared Instance(), and the font
// case leaves dialog 9721 in it.
class ResourcesScript : public QtFixture {};

TEST_F(ResourcesScript, MisspeltOrUnknownWordsAreRefusedWithTheFileAndEntryNamed) {
  // Each case pairs a text that must fail with a piece of the expected message; the piece is
  // looked for anywhere in the error, so it need not be the whole message.
  const struct {
    const char* json;
    const char* mentions;
  } cases[] = {
      {R"({"dialog": []})", "unknown section \"dialog\""},
      {R"({"dialogs": [{"id": 5, "name": "X", "size": [10, 10], "captoin": "Hi", "controls": []}]})",
       "dialog 5 (X): unknown key \"captoin\""},
      {R"({"dialogs": [{"id": 5, "name": "X", "size": [10, 10], "controls": [
         {"id": 1, "class": "Static", "rect": [0, 0, 1, 1], "hiden": true}]}]})",
       "control 1: unknown key \"hiden\""},
      {R"({"dialogs": [{"id": 5, "name": "X", "size": [10, 10], "units": "twips", "controls": []}]})",
       "unknown units \"twips\""},
      {R"({"dialogs": [{"id": 5, "name": "X", "size": [10, 10], "font": {"face": "Arial"}, "controls": []}]})",
       "bad font"},
      {R"({"menus": [{"id": 9, "items": [{"id": 1, "txt": "Open"}]}]})", "unknown key \"txt\""},
      {R"({"strings": [{"id": 7, "en": "a", "cn": "b"}]})", "string 7: unknown key \"cn\""},
      {R"({"images": [{"id": 3, "look": "buton", "size": [4, 4]}]})", "unknown look \"buton\""},
      {R"({"images": [{"id": 3, "look": "button", "state": "unchecked", "size": [4, 4]}]})",
       "image 3: look \"button\" has no state \"unchecked\""},
      {R"({"images": [{"ids": [3, 4], "states": ["normal", "checked-hoover"], "look": "button", "size": [4, 4]}]})",
       "image 4: look \"button\" has no state \"checked-hoover\""},
      {R"({"images": [{"id": 3, "look": "led", "state": "checked", "size": [4, 4]}]})", "has no state \"checked\""},
      {R"({"images": [{"id": 3, "look": "button", "size": [4, 4], "color": "#ff0000"}]})", "unknown key \"color\""},
      {R"({"images": [{"id": 3, "look": "button", "size": [4, 4], "format": "JPEG"}]})", "unknown format"},
      {R"({"images": [{"id": 3, "look": "page", "size": [4, 4], "groups": [{"caption": "A"}]}]})",
       "a caption needs a rect"},
      {R"({"images": [{"id": 3, "look": "page", "size": [4, 4], "labels": [{"rect": [0, 0, 2, 2], "txt": "A"}]}]})",
       "unknown key \"txt\""},
      {R"({"images": [{"id": 3, "look": "label", "size": [4, 4], "align": "middle"}]})", "unknown align"},
      {R"({"images": [{"id": 3, "look": "solid", "size": [4, 4]}, {"id": 3, "look": "solid", "size": [4, 4]}]})",
       "image 3 is given twice"},
      {R"({"dialogs": [{"id": 5, "name": "X", "size": [10, 10], "controls": {"id": 1}}]})",
       "dialog 5 (X): \"controls\" must be an array"},
      {R"({"dialogs": [{"id": 5, "name": "X", "size": [10, 10], "controls": [
         {"id": 1, "class": "Static", "rect": [4, 0, 8, 4]}]}]})",
       "control 1 lies outside the dialog (10 x 10)"},
      {R"({"dialogs": [{"id": 5, "name": "X", "size": [10, 10], "controls": [
         {"id": 1, "class": "Static", "rect": [-1, 0, 4, 4]}]}]})",
       "control 1 lies outside the dialog"},
      {R"({"dialogs": [{"id": 5, "name": "X", "size": [10, 10], "controls": [
         {"repeat": {"count": 3, "offset": [4, 0]}, "controls": [{"id": 1, "class": "Static", "rect": [0, 0, 3, 3]}]}]}]})",
       "control 3 lies outside the dialog"},
      {R"({"dialogs": [{"id": 5, "name": "X", "size": [10, 10], "controls": [
         {"repeat": {"count": 0}, "controls": []}]}]})",
       "a repeat needs a count from 1"},
      {R"({"dialogs": [{"id": 5, "name": "X", "size": [10, 10], "controls": [
         {"repeat": {"count": 2, "step": 1}, "controls": []}]}]})",
       "unknown key \"step\""},
      {R"({"dialogs": [{"id": 5, "name": "X", "size": [10, 10], "controls": [
         {"repeat": {"count": 2}, "controls": {"id": 1}}]}]})",
       "repeat group 0: \"controls\" must be an array"},
      {R"({"dialogs": [{"id": 5, "name": "X", "size": [10, 10], "controls": [
         {"repeat": {"count": 2}, "controls": [{"repeat": {"count": 2}, "controls": []}]}]}]})",
       "a repeat group cannot hold another"},
      {R"({"dialogs": [{"id": 5, "name": "X", "size": [10, 10], "controls": [
         {"id": 2, "class": "Static", "rect": [0, 0, 1, 1]},
         {"repeat": {"count": 2}, "controls": [{"id": 1, "class": "Static", "rect": [0, 0, 1, 1]}]}]}]})",
       "control 2 is given twice"},
  };
  // A fresh script per case keeps one refusal from leaving entries that would change the next
  // case's result.
  for (const auto& c : cases) {
    CResourceScript script;
    std::string error;
    // The third argument is the source name the merge reports, so every error should begin with
    // "area.json: ".
    EXPECT_FALSE(script.MergeJson(QByteArray(c.json), &error, "area.json")) << c.json;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    // rfind from position 0 can only match at the start, so this checks that the file name is a
    // prefix rather than just somewhere in the text.
    EXPECT_EQ(error.rfind("area.json: ", 0), 0u) << error;
    // Several refused texts name image 3 or dialog 5, so a null lookup shows a failed merge keeps
    // none of its entries, not even the valid ones before the fault.
    EXPECT_EQ(script.FindImage(3), nullptr);
    EXPECT_EQ(script.FindDialog(5), nullptr);
  }
}

// A repeat group stands for its copies, in place and in order: copy k is row
// first + k, its ids that row above the given ones, its rectangles k
// offsets away and "{n}" in its captions the row's number.
TEST_F(ResourcesScript, ARepeatGroupBecomesItsCopiesRowByRow) {
  // Traced: the first group has count 3 and first 2, so it yields rows 2, 3 and 4. Each copy's ids
  // are the given id plus the row, giving 102/202, 103/203 and 104/204. Copy k is moved by k times
  // the offset (20, 5).
  CResourceScript script;
  std::string error;
  ASSERT_TRUE(script.MergeJson(R"({"dialogs": [{"id": 5, "name": "ROWS", "size": [200, 100], "controls": [
      {"id": 90, "class": "Static", "rect": [0, 0, 10, 10]},
      {"repeat": {"count": 3, "first": 2, "offset": [20, 5]}, "controls": [
        {"id": 100, "class": "Static", "rect": [10, 10, 18, 10], "caption": "{n}", "captionZh": "第{n}段"},
        {"id": 200, "class": "CNumEdit", "rect": [10, 30, 18, 10], "hidden": true}]},
      {"repeat": {"count": 2, "idStep": 10}, "controls": [{"id": 300, "class": "Static", "rect": [0, 80, 5, 5]}]},
      {"id": 91, "class": "Static", "rect": [190, 90, 10, 10]}]}]})",
                               &error, "rows.json"))
      << error;
  // The expected order shows copies stay in place among the plain controls, with each copy's
  // controls kept together and not grouped by id.
  const DialogTemplate* d = script.FindDialog(5);
  ASSERT_NE(d, nullptr);
  std::vector<int> ids;
  for (const ControlTemplate& c : d->controls) ids.push_back(c.id);
  EXPECT_EQ(ids, (std::vector<int>{90, 102, 202, 103, 203, 104, 204, 300, 310, 91}));
  // The third copy (k = 2) moves from (10, 10) by 2 × (20, 5) to (50, 20). Its caption reads "5",
  // one more than the row 4 that was added to its ids.
  const ControlTemplate* third = d->FindControl(104);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->rect, QRect(50, 20, 18, 10));
  EXPECT_EQ(third->caption, "5");
  EXPECT_EQ(third->captionZh, "第5段");
  EXPECT_TRUE(d->FindControl(204)->hidden);
  // With no "first" and idStep 10, the second group's ids grow by ten per copy (300, 310). With no
  // offset, every copy keeps the given rectangle.
  EXPECT_EQ(d->FindControl(310)->rect, QRect(0, 80, 5, 5));
}

// A state is one or more known words joined by hyphens, in either order. An unknown word, a
// trailing hyphen, an empty state or an unknown look is refused.
TEST_F(ResourcesScript, StatesAreWholeWords) {
  EXPECT_TRUE(CImageGenerator::KnowsState("button", "checked-hover"));
  EXPECT_TRUE(CImageGenerator::KnowsState("button", "hover-checked"));
  EXPECT_FALSE(CImageGenerator::KnowsState("button", "unchecked"));
  EXPECT_FALSE(CImageGenerator::KnowsState("button", "checked-"));
  EXPECT_FALSE(CImageGenerator::KnowsState("button", ""));
  EXPECT_FALSE(CImageGenerator::KnowsState("nolook", "normal"));
}

// The file that first defines an id owns it. Another file may redefine the id only with
// "replaces": true, and the owning file may load its own entries again.
TEST_F(ResourcesScript, AnotherFilesIdIsReplacedOnlyWhereTheEntrySaysSo) {
  CResourceScript script;
  std::string error;
  ASSERT_TRUE(script.MergeJson(R"({"images": [{"id": 40, "look": "solid", "size": [4, 4], "colour": "#ff0000"}],
                                   "strings": [{"id": 41, "en": "Mute"}]})",
                               &error, "buttons.json"))
      << error;
  // The error names both files and shows the "replaces" key needed, so the author sees how to
  // proceed.
  EXPECT_FALSE(script.MergeJson(R"({"images": [{"id": 40, "look": "solid", "size": [8, 8]}]})", &error, "pages.json"));
  EXPECT_NE(error.find("pages.json: image 40 is already defined by buttons.json"), std::string::npos) << error;
  EXPECT_NE(error.find("\"replaces\": true"), std::string::npos) << error;
  EXPECT_FALSE(script.MergeJson(R"({"strings": [{"id": 41, "en": "Off"}]})", &error, "pages.json"));
  // The refused merges leave the first file's image size and string untouched.
  EXPECT_EQ(script.FindImage(40)->size, QSize(4, 4));
  EXPECT_EQ(script.LoadString(41, false), "Mute");

  ASSERT_TRUE(script.MergeJson(R"({"images": [{"id": 40, "look": "solid", "size": [8, 8], "replaces": true}]})", &error,
                               "pages.json"))
      << error;
  EXPECT_EQ(script.FindImage(40)->size, QSize(8, 8));
  // After the replacing merge, pages.json is accepted as the owner, so merging it again without
  // "replaces" is allowed.
  ASSERT_TRUE(script.MergeJson(R"({"images": [{"id": 40, "look": "solid", "size": [9, 9]}]})", &error, "pages.json"))
      << "a file may load its own entries again";
  EXPECT_EQ(script.FindImage(40)->size, QSize(9, 9));
}

// Because the expected sizes come from BaseUnits of the same font, this test does not depend on
// the machine's font metrics.
TEST_F(ResourcesScript, DialogUnitsBecomePixelsByTheDialogsFont) {
  // Base units of the font, measured once here: the template's sizes must
  // be exactly the converted ones.
  const QFont font = CDialogUnits::DialogFont("Arial", 7);
  // 7 points at 96 dpi is 7 × 96 / 72 ≈ 9.33, which becomes 9 pixels.
  EXPECT_EQ(font.pixelSize(), 9) << "7 points at 96 dpi";
  const QSize base = CDialogUnits::BaseUnits(font);
  ASSERT_GT(base.width(), 2);
  ASSERT_GT(base.height(), 6);
  CResourceScript script;
  std::string error;
  ASSERT_TRUE(script.MergeJson(R"({"dialogs": [{"id": 104, "name": "IDD_PROGRESS", "size": [191, 50],
      "font": {"face": "Arial", "points": 7}, "units": "dialog", "controls": [
      {"id": 1433, "class": "Static", "rect": [22, 10, 136, 12]},
      {"id": 2777, "class": "Static", "rect": [22, 30, 136, 10]}]}]})",
                               &error, "shell.json"))
      << error;
  const DialogTemplate* d = script.FindDialog(104);
  ASSERT_NE(d, nullptr);
  // Integer rounding with halves going up: across uses base width over 4, down uses base height
  // over 8. For example, 191 dialog units at base width 6 give (1146 + 2) / 4 = 287.
  auto mul = [](int v, int b, int c) { return (v * b + c / 2) / c; };
  EXPECT_EQ(d->size, QSize(mul(191, base.width(), 4), mul(50, base.height(), 8)));
  const QRect r = d->controls[0].rect;
  EXPECT_EQ(r.left(), mul(22, base.width(), 4));
  EXPECT_EQ(r.top(), mul(10, base.height(), 8));
  // The right edge is converted from 22 + 136 as a whole. Converting left and width separately
  // could round twice and land a pixel off.
  EXPECT_EQ(r.left() + r.width(), mul(22 + 136, base.width(), 4)) << "edges convert, not widths";
  EXPECT_EQ(d->fontFace, "Arial");
  EXPECT_EQ(d->fontPoints, 7);
}

TEST_F(ResourcesScript, BaseUnitsOfTheCommonDialogFontsAreTheClassicOnes) {
  // MS Shell Dlg 8 (a metric twin of the classic sans face at 8 points)
  // gives the base units the dialogs were laid out with: 6 across, 13 down
  // within a pixel either way.
  const QSize base = CDialogUnits::BaseUnits(CDialogUnits::DialogFont("", 0));
  // Only a one-pixel margin is allowed, since the measured units depend on the fonts installed.
  EXPECT_NEAR(base.width(), 6, 1);
  EXPECT_NEAR(base.height(), 13, 1);
  // 4 units across at base width 6 give 6 pixels, and 8 down at base height 13 give 13.
  EXPECT_EQ(CDialogUnits::ToPixels(QRect(0, 0, 4, 8), QSize(6, 13)), QRect(0, 0, 6, 13));
  // 2 × 7 / 4 = 3.5 and 4 × 15 / 8 = 7.5, and both round up, to 4 and 8.
  EXPECT_EQ(CDialogUnits::ToPixels(QSize(2, 4), QSize(7, 15)), QSize(4, 8)) << "halves round up";
}

TEST_F(ResourcesScript, ADialogTakesItsTemplatesFont) {
  // This merge goes into the shared script, which LoadTemplate reads. A null error pointer is
  // accepted here.
  ASSERT_TRUE(CResourceScript::Instance().MergeJson(R"({"dialogs": [{"id": 9721, "name": "IDD_FONT", "size": [50, 20],
      "font": {"face": "Arial", "points": 7}, "controls": []}]})",
                                                    nullptr, "font_test.json"));
  CDialogWindow dialog;
  ASSERT_TRUE(dialog.LoadTemplate(9721));
  EXPECT_EQ(dialog.font().pixelSize(), 9);
  // Checks the family actually resolved for the requested Arial, not the requested name.
  EXPECT_EQ(dialog.font().family().toStdString(), "Liberation Sans");
}

// The program loads the script the build compiled from the JSON files; it
// must be, field by field, what reading those files one after another in
// name order gives here.
TEST_F(ResourcesScript, TheCompiledScriptIsTheSourceFilesMergedOneAfterAnother) {
  // Merging section by section and file by file in name order reproduces the order the embedded
  // tables must match, including any replacements between files.
  CResourceScript sequential;
  int files = 0;
  for (const char* section : {":/res/dialogs", ":/res/menus", ":/res/strings", ":/res/images"}) {
    QDir dir(section);
    for (const QString& name : dir.entryList({"*.json"}, QDir::Files, QDir::Name)) {
      QFile file(dir.filePath(name));
      ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
      std::string error;
      // Passing the embedded path as the source name lets sources be compared with the compiled
      // script's, such as ":/res/dialogs/shell.json" below.
      ASSERT_TRUE(sequential.MergeJson(file.readAll(), &error, dir.filePath(name).toStdString())) << error;
      ++files;
    }
  }
  ASSERT_GT(files, 4);
  ASSERT_FALSE(sequential.Dialogs().empty());
  ASSERT_FALSE(sequential.Images().empty());
  CResourceScript compiled;
  compiled.LoadEmbedded();
  ASSERT_EQ(compiled.LoadErrors(), "");
  // ResourceTablesDifference returns an empty string when the tables agree field by field.
  // Otherwise it describes the mismatch.
  EXPECT_EQ(ResourceTablesDifference(compiled.Tables(), sequential.Tables()), "");
  ASSERT_NE(compiled.FindDialog(101), nullptr);
  EXPECT_EQ(compiled.FindDialog(101)->source, ":/res/dialogs/shell.json")
      << "the main form's file, named as it is embedded";

  // The program's own script holds the same; other cases of this suite add
  // entries of their own to it.
  const CResourceScript& loaded = CResourceScript::Instance();
  ASSERT_EQ(loaded.LoadErrors(), "");
  for (const auto& [id, dialog] : sequential.Dialogs()) {
    ASSERT_NE(loaded.FindDialog(id), nullptr) << id;
    EXPECT_TRUE(*loaded.FindDialog(id) == dialog) << id;
  }
  for (const auto& [id, recipe] : sequential.Images()) {
    ASSERT_NE(loaded.FindImage(id), nullptr) << id;
    EXPECT_TRUE(*loaded.FindImage(id) == recipe) << id;
  }
  // One string and one menu are compared as samples of the string and menu tables.
  EXPECT_EQ(loaded.LoadString(6100, false), sequential.LoadString(6100, false));
  ASSERT_NE(loaded.FindMenu(112), nullptr);
  EXPECT_TRUE(*loaded.FindMenu(112) == *sequential.FindMenu(112));
}

}  // namespace

}  // namespace KTV_SUITE_ID
