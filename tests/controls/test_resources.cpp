/*
 * Tests for resource scripts and what is built from them. The embedded script and freshly merged
 * JSON scripts supply dialogs, menus, strings and image recipes. CDialogWindow loads a template
 * and either binds caller-owned controls to it by id or creates the remaining controls by class.
 * The shared CImageStore serves registered images, recipes and lazily drawn images per language.
 * Menu templates become QMenus whose actions carry their ids. Tests that change the shared store
 * or language source undo the change before they end, and merged dialogs use their own ids so they
 * do not clash with the embedded ones.
 */
#include "support/QtTestApp.h"

#include "controls/BitButton.h"
#include "controls/ControlServices.h"
#include "controls/ControlStyle.h"
#include "platform/qt/DialogWindow.h"
#include "platform/qt/Edit.h"
#include "platform/qt/ImageGenerator.h"
#include "platform/qt/ImageStore.h"
#include "platform/qt/MenuBuilder.h"
#include "platform/qt/ResourceScript.h"
#include "platform/qt/WindowStyles.h"

#include <QByteArray>
#include <QLineEdit>
#include <QMenu>

#include <memory>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

// Id of the IDD_CONTROL_SAMPLES dialog in the embedded script, used by the template tests.
constexpr int kSamples = 190;

class Resources : public QtFixture {};

TEST_F(Resources, EmbeddedScriptLoadsWithoutErrors) {
  const auto& script = CResourceScript::Instance();
  EXPECT_EQ(script.LoadErrors(), "");
  ASSERT_NE(script.FindDialog(kSamples), nullptr);
  EXPECT_EQ(script.FindDialog(kSamples)->name, "IDD_CONTROL_SAMPLES");
  EXPECT_EQ(script.FindDialog(kSamples)->size, QSize(420, 160));
  EXPECT_EQ(script.FindDialog(424242), nullptr);
}

TEST_F(Resources, TemplateControlsAreBoundByIdWithStyleAndRectangle) {
  CDialogWindow dialog;
  ASSERT_TRUE(dialog.LoadTemplate(kSamples));
  EXPECT_EQ(dialog.size(), QSize(420, 160));
  // Declared before dialog, so the dialog, which becomes their parent, is destroyed first.
  CBitButton push, check, radio, owner, right;
  ASSERT_TRUE(dialog.BindControl(1901, push));
  ASSERT_TRUE(dialog.BindControl(1902, check));
  ASSERT_TRUE(dialog.BindControl(1903, radio));
  ASSERT_TRUE(dialog.BindControl(1904, owner));
  ASSERT_TRUE(dialog.BindControl(1905, right));

  EXPECT_EQ(dialog.GetDlgItem(1901), &push);
  EXPECT_EQ(push.parentWidget(), &dialog);
  EXPECT_EQ(push.geometry(), QRect(10, 10, 90, 28));
  EXPECT_EQ(push.GetWindowText(), "Mute");
  EXPECT_EQ(push.GetKind(), BUTTON_KIND_PUSH);
  // Whatever button type the template gives a push button, its style is replaced by owner-draw,
  // while a check box keeps BS_AUTOCHECKBOX.
  EXPECT_EQ(push.GetStyle() & BS_TYPEMASK, BS_OWNERDRAW) << "push buttons become owner-drawn";

  EXPECT_EQ(check.GetStyle() & BS_TYPEMASK, BS_AUTOCHECKBOX);
  EXPECT_EQ(check.GetKind(), BUTTON_KIND_CHECK);
  EXPECT_EQ(radio.GetKind(), BUTTON_KIND_RADIO);
  EXPECT_EQ(radio.GetCaptionAlign(), CAPTION_ALIGN_LEFT);
  EXPECT_EQ(owner.GetKind(), BUTTON_KIND_CHECK) << "an owner-draw template style counts as a check box";
  EXPECT_EQ(right.GetCaptionAlign(), CAPTION_ALIGN_RIGHT);
  EXPECT_EQ(right.geometry(), QRect(10, 50, 40, 16));
  EXPECT_EQ(right.GetDlgCtrlID(), 1905);
}

TEST_F(Resources, HiddenAndDisabledControlsStaySo) {
  CDialogWindow dialog;
  ASSERT_TRUE(dialog.LoadTemplate(kSamples));
  CBitButton hidden, disabled, shown;
  dialog.BindControl(1906, hidden);
  dialog.BindControl(1907, disabled);
  dialog.BindControl(1901, shown);
  dialog.show();
  EXPECT_FALSE(hidden.isVisible());
  EXPECT_TRUE(shown.isVisible());
  EXPECT_FALSE(disabled.isEnabled());
  EXPECT_TRUE(shown.isEnabled());
}

TEST_F(Resources, ChineseCaptionsComeFromTheTemplate) {
  CDialogWindow dialog;
  // The second argument selects the Chinese captions for both the controls and the dialog title.
  ASSERT_TRUE(dialog.LoadTemplate(kSamples, true));
  CBitButton push;
  dialog.BindControl(1901, push);
  EXPECT_EQ(push.GetWindowText(), "静音");
  EXPECT_EQ(dialog.GetWindowText(), "控件示例");
}

TEST_F(Resources, UnknownIdsAreRefusedAndLeaveTheControlAlone) {
  CDialogWindow dialog;
  CBitButton button;
  EXPECT_FALSE(dialog.BindControl(1901, button)) << "no template loaded yet";
  EXPECT_FALSE(dialog.LoadTemplate(424242));
  ASSERT_TRUE(dialog.LoadTemplate(kSamples));
  button.setGeometry(1, 2, 3, 4);
  // A failed bind moves nothing: geometry and parent stay as the caller set them.
  EXPECT_FALSE(dialog.BindControl(5555, button));
  EXPECT_EQ(button.geometry(), QRect(1, 2, 3, 4));
  EXPECT_EQ(button.parentWidget(), nullptr);
}

TEST_F(Resources, UnboundControlsAreCreatedByClass) {
  // Called first in each test here that creates controls by class rather than binding them.
  InstallControlServices();
  CDialogWindow dialog;
  ASSERT_TRUE(dialog.LoadTemplate(kSamples));
  CBitButton mine;
  dialog.BindControl(1901, mine);
  const auto created = dialog.CreateUnboundControls();
  // Every template control except the one bound above is created and returned.
  EXPECT_EQ(created.size(), dialog.Template()->controls.size() - 1);
  EXPECT_EQ(dialog.GetDlgItem(1901), &mine);
  auto* made = dynamic_cast<CBitButton*>(dialog.GetDlgItem(1902));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetKind(), BUTTON_KIND_CHECK);
  CWindow* label = dialog.GetDlgItem(1908);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(dynamic_cast<CBitButton*>(label), nullptr);
  // The static is created as a plain window, not a CBitButton, and keeps the style and rectangle
  // from its template.
  EXPECT_EQ(label->GetStyle(), SS_LEFT | SS_NOTIFY);
  EXPECT_EQ(label->geometry(), QRect(10, 100, 200, 20));
}

TEST_F(Resources, BadScriptsAreRefusedWholeWithAReason) {
  // A fresh script rather than the embedded instance, so refused input cannot disturb other tests.
  CResourceScript script;
  // Among the entries, one control lacks a class, one rect has three numbers, one style name is
  // unknown, one control id appears twice, and one image set lists two ids for one state.
  const char* bad[] = {
      "not json",
      "[1, 2]",
      R"({"dialogs": [{"id": 5, "name": "X", "size": [0, 10], "controls": []}]})",
      R"({"dialogs": [{"id": 5, "name": "X", "size": [10, 10], "controls": [{"id": 1, "rect": [0,0,1,1]}]}]})",
      R"({"dialogs": [{"id": 5, "name": "X", "size": [10, 10], "controls": [{"id": 1, "class": "B", "rect": [0,0,1]}]}]})",
      R"({"dialogs": [{"id": 5, "name": "X", "size": [10, 10], "controls": [{"id": 1, "class": "B", "rect": [0,0,1,1], "style": ["BS_NOPE"]}]}]})",
      R"({"dialogs": [{"id": 5, "name": "X", "size": [10, 10], "controls": [{"id": 1, "class": "B", "rect": [0,0,1,1]}, {"id": 1, "class": "B", "rect": [0,0,1,1]}]}]})",
      R"({"images": [{"ids": [1, 2], "states": ["normal"], "look": "button", "size": [4, 4]}]})",
      R"({"images": [{"id": 3, "look": "button"}]})",
      R"({"strings": [{"id": 0, "en": "x"}]})",
      // A good dialog next to a bad image: nothing of the file is taken.
      R"({"dialogs": [{"id": 6, "name": "Y", "size": [10, 10], "controls": []}], "images": [{"id": 0, "look": "b", "size": [1,1]}]})",
  };
  for (const char* text : bad) {
    std::string error;
    EXPECT_FALSE(script.MergeJson(QByteArray(text), &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
  // Dialogs 5 and 6 appear only in refused text, so their absence shows that no part of a refused
  // file is kept.
  EXPECT_EQ(script.FindDialog(5), nullptr);
  EXPECT_EQ(script.FindDialog(6), nullptr);
}

TEST_F(Resources, StylesMenusStringsAndImageSetsAreRead) {
  CResourceScript script;
  ASSERT_TRUE(script.MergeJson(R"({
    "dialogs": [{"id": 7, "name": "D", "size": [50, 40], "controls": [
      {"id": 70, "class": "Edit", "rect": [1, 2, 30, 12], "style": 8388610},
      {"id": 71, "class": "B", "rect": [1, 20, 30, 12], "style": ["BS_AUTOCHECKBOX", "WS_DISABLED"]}]}],
    "menus": [{"id": 9, "items": [{"id": 91, "text": "Open", "textZh": "打开"}, {"text": "More", "items": [{"id": 92, "text": "X"}]}]}],
    "strings": [{"id": 5, "en": "Hello", "zh": "你好"}, {"id": 6, "en": "Only English"}],
    "images": [{"ids": [100, 101], "states": ["normal", "hover"], "look": "button", "size": [20, 10], "caption": "A"}]
  })"));
  const DialogTemplate* d = script.FindDialog(7);
  ASSERT_NE(d, nullptr);
  // A numeric style is taken as a raw value, while a list of names is ORed together, and
  // WS_DISABLED in the list also sets the disabled flag.
  EXPECT_EQ(d->FindControl(70)->style, WS_BORDER | ES_RIGHT);
  EXPECT_EQ(d->FindControl(71)->style, BS_AUTOCHECKBOX | WS_DISABLED);
  EXPECT_TRUE(d->FindControl(71)->disabled);
  const MenuTemplate* m = script.FindMenu(9);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->items.size(), 2u);
  EXPECT_EQ(m->items[0].textZh, "打开");
  ASSERT_EQ(m->items[1].items.size(), 1u);
  EXPECT_EQ(m->items[1].items[0].id, 92);
  EXPECT_EQ(script.LoadString(5, false), "Hello");
  EXPECT_EQ(script.LoadString(5, true), "你好");
  // A string with no Chinese text falls back to its English text, and an unknown id gives an empty
  // string.
  EXPECT_EQ(script.LoadString(6, true), "Only English");
  EXPECT_EQ(script.LoadString(8, false), "");
  ASSERT_NE(script.FindImage(101), nullptr);
  // The ids and states of an image set pair up in order, so 101 is the hover face and both share
  // the set's size.
  EXPECT_EQ(script.FindImage(101)->state, "hover");
  EXPECT_EQ(script.FindImage(100)->size, QSize(20, 10));
}

TEST_F(Resources, EveryEmbeddedRecipeDrawsAtItsSize) {
  for (const auto& [id, recipe] : CResourceScript::Instance().Images()) {
    for (bool chinese : {false, true}) {
      // Each recipe is drawn in both languages and must match its declared size in each.
      const QImage image = CImageGenerator::Draw(recipe, chinese);
      EXPECT_EQ(image.size(), recipe.size) << id;
    }
  }
}

TEST_F(Resources, ButtonStatesLookDifferent) {
  // Normal, hover, pressed, checked and disabled faces of one set differ at the centre-left.
  auto& store = CImageStore::Instance();
  std::vector<QRgb> samples;
  for (int id : {9900, 9901, 9902, 9903, 9906}) {
    const QImage image = store.Image(id);
    ASSERT_FALSE(image.isNull()) << id;
    // Samples the pixel four columns in, halfway down, from the normal, hover, pressed, checked
    // and disabled faces of one set. The pairwise loop below then requires all five to differ.
    samples.push_back(image.pixel(4, image.height() / 2));
  }
  for (size_t i = 0; i < samples.size(); ++i)
    for (size_t j = i + 1; j < samples.size(); ++j) EXPECT_NE(samples[i], samples[j]) << i << " vs " << j;
}

TEST_F(Resources, ImagesAreCachedPerLanguage) {
  auto& store = CImageStore::Instance();
  bool chinese = false;
  // The store asks this callback for the current language on each request. It is reset to nullptr
  // at the end because the store is shared by all tests.
  store.SetLanguageSource([&chinese] { return chinese; });
  const QImage en = store.Image(9900);
  chinese = true;
  const QImage zh = store.Image(9900);
  chinese = false;
  // Switching back gives the English image cached earlier, equal in content to the first one.
  EXPECT_EQ(store.Image(9900), en);
  EXPECT_NE(en, zh) << "the caption differs by language";
  store.SetLanguageSource(nullptr);
}

TEST_F(Resources, LoadImageFromResourceChecksIdAndType) {
  QImage image;
  EXPECT_EQ(LoadImageFromResource(9930, "PNG", &image), TRUE);
  EXPECT_EQ(image.size(), QSize(16, 16));
  EXPECT_EQ(image.pixel(8, 8), qRgb(255, 0, 0));
  EXPECT_EQ(LoadImageFromResource(9930, "BITMAP", &image), FALSE);
  // Type names are matched exactly, and a null output pointer, an id of 0 or an unknown id also
  // give FALSE.
  EXPECT_EQ(LoadImageFromResource(9900, "png", &image), FALSE);
  EXPECT_EQ(LoadImageFromResource(424242, "PNG", &image), FALSE);
  EXPECT_EQ(LoadImageFromResource(0, "PNG", &image), FALSE);
  EXPECT_EQ(LoadImageFromResource(9930, "PNG", nullptr), FALSE);
}

TEST_F(Resources, RegisteredImagesWinOverRecipes) {
  auto& store = CImageStore::Instance();
  store.Register(9900, SolidImage(7, 5, qRgb(1, 2, 3)));
  EXPECT_EQ(store.Size(9900), QSize(7, 5));
  EXPECT_EQ(store.Image(9900).pixel(0, 0), qRgb(1, 2, 3));
  store.Unregister(9900);
  // After Unregister the recipe's own size of 96 × 30 applies again.
  EXPECT_EQ(store.Size(9900), QSize(96, 30));
}

TEST_F(Resources, ImagesDrawnInCodeAreDrawnOncePerLanguageAtFirstUse) {
  auto& store = CImageStore::Instance();
  bool chinese = false;
  store.SetLanguageSource([&chinese] { return chinese; });
  std::vector<bool> drawn;
  // The maker receives the language flag and records each call, so the test can count how often it
  // draws. It draws 8 pixels wide in English and 9 in Chinese so the results can be told apart.
  store.RegisterMaker(64901, [&drawn](bool zh) {
    drawn.push_back(zh);
    return SolidImage(zh ? 9 : 8, 4, zh ? qRgb(0, 0, 9) : qRgb(0, 0, 8));
  });
  EXPECT_TRUE(drawn.empty()) << "nothing is drawn before it is asked for";
  EXPECT_TRUE(store.Has(64901));
  // Size triggers the English drawing itself, because later requests reuse it and the final record
  // shows one English call.
  EXPECT_EQ(store.Size(64901), QSize(8, 4));
  const QPixmap first = store.Bitmap(64901);
  EXPECT_EQ(first.cacheKey(), store.Bitmap(64901).cacheKey()) << "one conversion shared by every paint";
  chinese = true;
  EXPECT_EQ(store.Image(64901).pixel(0, 0), qRgb(0, 0, 9));
  EXPECT_EQ(store.Bitmap(64901).width(), 9);
  chinese = false;
  // The English pixmap made earlier is still cached after the Chinese one is drawn, so switching
  // back neither redraws nor converts.
  EXPECT_EQ(store.Bitmap(64901).cacheKey(), first.cacheKey());
  // Exactly one draw per language over all the requests above.
  EXPECT_EQ((std::vector<bool>{false, true}), drawn);
  // A new registration replaces what was drawn and converted.
  store.Register(64901, SolidImage(3, 3, qRgb(1, 1, 1)));
  EXPECT_EQ(store.Bitmap(64901).width(), 3);
  store.Unregister(64901);
  EXPECT_FALSE(store.Has(64901));
  // With neither a registration nor a maker, the store returns a null pixmap.
  EXPECT_TRUE(store.Bitmap(64901).isNull());
  store.SetLanguageSource(nullptr);
}

// The bitmap of an image in a format the screen paints as it is shares the
// image's pixels: a large opaque background is neither copied nor scanned
// for transparency by the start that shows it. Other formats are converted.
TEST_F(Resources, ABitmapSharesThePixelsOfAnImageInTheScreensFormat) {
  auto& store = CImageStore::Instance();
  for (QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32, QImage::Format_RGB888}) {
    QImage opaque(40, 30, format);
    opaque.fill(QColor(10, 20, 30));
    store.Register(64902, opaque);
    const QImage shown = store.Bitmap(64902).toImage();
    EXPECT_EQ(shown.pixel(5, 5), qRgb(10, 20, 30)) << format;
    // The two 32-bit formats must share the image's buffer, while RGB888 must be converted into a
    // new one.
    EXPECT_EQ(shown.constBits() == opaque.constBits(), format != QImage::Format_RGB888) << format;
  }
  store.Unregister(64902);
}

TEST_F(Resources, MenusBecomeQtMenusCarryingTheirIds) {
  // The caller owns the created menu, and an unknown id gives nullptr rather than an empty menu.
  std::unique_ptr<QMenu> en(CreateMenuFromTemplate(114, false));
  ASSERT_NE(en, nullptr);
  ASSERT_EQ(en->actions().size(), 2);
  EXPECT_EQ(en->actions()[1]->text().toStdString(), "Network");
  EXPECT_EQ(en->actions()[1]->data().toInt(), 733);
  std::unique_ptr<QMenu> zh(CreateMenuFromTemplate(114, true));
  EXPECT_EQ(zh->actions()[1]->text().toStdString(), "网络");
  EXPECT_TRUE(RemoveMenuItem(*en, 732));
  // Removing an id that is already gone reports false.
  EXPECT_FALSE(RemoveMenuItem(*en, 732));
  ASSERT_EQ(en->actions().size(), 1);
  EXPECT_EQ(en->actions()[0]->data().toInt(), 733);
  EXPECT_EQ(CreateMenuFromTemplate(424242, false), nullptr);
}

TEST_F(Resources, SubMenusAndSeparatorsAreBuilt) {
  std::vector<MenuItemTemplate> items(4);
  items[0] = {10, "A", "甲", {}};
  // Id 0 with no text makes a separator, and id 0 with child items makes a submenu.
  items[1] = {0, "", "", {}};
  items[2] = {0, "More", "更多", {{11, "B", "乙", {}}}};
  items[3] = {12, "USB", "", {}};  // the same in Chinese
  QMenu menu;
  FillMenu(menu, items, false);
  ASSERT_EQ(menu.actions().size(), 4);
  EXPECT_TRUE(menu.actions()[1]->isSeparator());
  ASSERT_NE(menu.actions()[2]->menu(), nullptr);
  EXPECT_EQ(menu.actions()[2]->menu()->actions()[0]->data().toInt(), 11);
  // RemoveMenuItem searches submenus too, so it finds item 11 inside "More".
  EXPECT_TRUE(RemoveMenuItem(menu, 11));
  EXPECT_TRUE(menu.actions()[2]->menu()->actions().isEmpty());
  QMenu zh;
  FillMenu(zh, items, true);
  ASSERT_EQ(zh.actions().size(), 4);
  EXPECT_EQ(zh.actions()[0]->text().toStdString(), "甲");
  EXPECT_TRUE(zh.actions()[1]->isSeparator());
  EXPECT_EQ(zh.actions()[3]->text().toStdString(), "USB") << "an empty Chinese stands for the English";
}

TEST_F(Resources, EveryStaticOfARepeatedIdIsCreatedWithItsCaption) {
  InstallControlServices();
  // The third argument names the source file, which error messages quote. Ids −1 and 65535 both
  // repeat, yet every control with them must be created.
  ASSERT_TRUE(CResourceScript::Instance().MergeJson(
      R"({"dialogs": [{"id": 9711, "name": "LABELS", "size": [100, 100], "controls": [
      {"id": -1, "class": "Static", "rect": [0, 0, 50, 10], "caption": "Gain"},
      {"id": -1, "class": "Static", "rect": [0, 20, 50, 10], "caption": "Freq"},
      {"id": 65535, "class": "Static", "rect": [0, 40, 50, 10], "caption": "Q"},
      {"id": 65535, "class": "Static", "rect": [0, 60, 50, 10], "caption": "Level"}]}]})",
      nullptr, "labels_test.json"));
  CDialogWindow dialog;
  ASSERT_TRUE(dialog.LoadTemplate(9711));
  const auto created = dialog.CreateUnboundControls();
  std::vector<std::string> captions;
  for (CWindow* w : created) captions.push_back(w->GetWindowText());
  // Controls are returned in template order, each with its own caption, not just the last one seen
  // for a repeated id.
  EXPECT_EQ(captions, (std::vector<std::string>{"Gain", "Freq", "Q", "Level"}));
  EXPECT_TRUE(dialog.CreateUnboundControls().empty()) << "a second call creates nothing twice";
}

// A control left to its owner is not made with the others; the owner may
// bind it later, in its template place.
TEST_F(Resources, ADeferredControlIsMadeOnlyWhenItsOwnerBindsIt) {
  InstallControlServices();
  ASSERT_TRUE(CResourceScript::Instance().MergeJson(
      R"({"dialogs": [{"id": 9716, "name": "DEFERRED", "size": [100, 100], "controls": [
      {"id": 91, "class": "Static", "rect": [0, 0, 50, 10], "caption": "Made"},
      {"id": 92, "class": "Static", "rect": [0, 20, 50, 10], "caption": "Later", "hidden": true}]}]})",
      nullptr, "deferred_test.json"));
  CDialogWindow dialog;
  ASSERT_TRUE(dialog.LoadTemplate(9716));
  // Marking control 92 as deferred keeps it out of the bulk creation below, and an id missing from
  // the template is refused.
  EXPECT_TRUE(dialog.DeferControl(92));
  EXPECT_FALSE(dialog.DeferControl(93)) << "no such control";
  ASSERT_EQ(dialog.CreateUnboundControls().size(), 1u);
  EXPECT_NE(dialog.GetDlgItem(91), nullptr);
  EXPECT_EQ(dialog.GetDlgItem(92), nullptr);
  // BindControl makes the dialog this window's parent, as the bind test above shows, so the window
  // is deleted along with the dialog.
  auto* later = new CWindow();
  ASSERT_TRUE(dialog.BindControl(92, *later));
  EXPECT_EQ(dialog.GetDlgItem(92), later);
  EXPECT_EQ(later->geometry(), QRect(0, 20, 50, 10));
  // The late bind still applies the template rectangle and the "hidden" flag.
  EXPECT_TRUE(later->isHidden());
  EXPECT_TRUE(dialog.CreateUnboundControls().empty());
}

TEST_F(Resources, AnUnknownControlClassIsRefusedNamingTheFileAndTheControl) {
  InstallControlServices();
  ASSERT_TRUE(CResourceScript::Instance().MergeJson(
      R"({"dialogs": [{"id": 9712, "name": "IDD_TYPO", "size": [100, 100], "controls": [
      {"id": 76, "class": "Static", "rect": [0, 0, 50, 10], "caption": "Fine"},
      {"id": 77, "class": "CBitButon", "rect": [0, 20, 50, 10]}]}]})",
      nullptr, "typo.json"));
  CDialogWindow dialog;
  ASSERT_TRUE(dialog.LoadTemplate(9712));
  std::string error;
  // One unknown class refuses the whole template. The error names the file, the control id and the
  // class, and control 76, which is valid, is not created either.
  EXPECT_TRUE(dialog.CreateUnboundControls(&error).empty());
  EXPECT_NE(error.find("typo.json"), std::string::npos) << error;
  EXPECT_NE(error.find("control 77"), std::string::npos) << error;
  EXPECT_NE(error.find("CBitButon"), std::string::npos) << error;
  EXPECT_EQ(dialog.GetDlgItem(76), nullptr) << "nothing of a refused template is created";
}

TEST_F(Resources, TemplateStaticsGroupBoxesAndEditsShowTheirCaptions) {
  InstallControlServices();
  ASSERT_TRUE(CResourceScript::Instance().MergeJson(
      R"({"dialogs": [{"id": 9713, "name": "IDD_CAPTIONS", "size": [200, 120], "controls": [
      {"id": 81, "class": "Static", "rect": [10, 10, 80, 16], "style": ["SS_LEFT"], "caption": "Gain", "captionZh": "增益"},
      {"id": 82, "class": "GroupBox", "rect": [5, 40, 190, 70], "caption": "Delay", "captionZh": "延时"},
      {"id": 83, "class": "Edit", "rect": [20, 70, 60, 20], "style": ["ES_RIGHT", "WS_TABSTOP"], "caption": "1.25"}]}]})",
      nullptr, "captions_test.json"));
  for (bool chinese : {false, true}) {
    CDialogWindow dialog;
    ASSERT_TRUE(dialog.LoadTemplate(9713, chinese));
    std::string error;
    ASSERT_EQ(dialog.CreateUnboundControls(&error).size(), 3u) << error;
    EXPECT_EQ(dialog.GetDlgItem(81)->GetWindowText(), chinese ? "增益" : "Gain");
    EXPECT_EQ(dialog.GetDlgItem(82)->GetWindowText(), chinese ? "延时" : "Delay");
    auto* edit = dynamic_cast<CEdit*>(dialog.GetDlgItem(83));
    ASSERT_NE(edit, nullptr);
    // The edit's template caption becomes its initial line-edit text.
    EXPECT_EQ(edit->LineEdit()->text().toStdString(), "1.25") << "the edit shows its template text";
    // The static's caption is drawn in a colour that shows on the dark ground.
    const QImage image = RenderWidget(dialog.GetDlgItem(81));
    int lit = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) lit += qGray(image.pixel(x, y)) > 128;
    EXPECT_GT(lit, 5) << (chinese ? "Chinese" : "English");
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
