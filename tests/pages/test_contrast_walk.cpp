// Every text of every page and window reads, in both languages and both
// states a person sees (idle, and during a device read): enabled text at
// 4.5:1 or more against its ground, disabled text at 3:1 or more, and a
// control disabled by the read still shows the caption it showed idle.
// The texts are found as the windows draw them (text drawn by the controls
// and Qt's own widgets, and the captions, titles and labels drawn into the
// program's images) and measured on the window's pixels at its real size.
// Set KTV_SAVE_CONTRAST_PNG to a folder to save the windows walked.
#include "model/DataDefine.h"
#include "model/LangText.h"
#include "model/ShellGlobals.h"
#include "pages/All_Link_Dlg.h"
#include "pages/CH_Link_Dlg.h"
#include "pages/CurSYSDlg.h"
#include "pages/Pages.h"
#include "platform/qt/DialogWindow.h"
#include "platform/qt/ImageGenerator.h"
#include "platform/qt/ImageStore.h"
#include "platform/qt/ModalPresenter.h"
#include "platform/qt/ResourceScript.h"
#include "shell/AboutDlg.h"
#include "shell/Adv_Seting.h"
#include "shell/ConnectDlg.h"
#include "shell/DataViewDlg.h"
#include "shell/DisplayDlg.h"
#include "shell/MainFrame.h"
#include "shell/MessageBox.h"
#include "shell/ProgramDlg.h"
#include "shell/QRB517App.h"
#include "shell/QRB517View.h"
#include "shell/ReMap_Dlg.h"
#include "shell/SaveData_Dlg.h"
#include "shell/SaveDlg.h"
#include "shell/UpgradeDlg.h"
#include "shell/VersionDlg.h"
#include "shell/ViewPage.h"
#include "shell/WarnDlg.h"
#include "support/LinkViewTestAccess.h"
#include "support/DevsimHarness.h"
#include "support/QtContrast.h"
#include "support/QtTestApp.h"
#include "support/QtTextRecorder.h"
#include "support/ShellModalTour.h"
#include "support/ShellTestRig.h"

#include <QDir>
#include <QPainter>

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

constexpr double kEnabledText = 4.5;
constexpr double kDisabledText = 3.0;
// Pixels around a text's box measured with it, so its ground is seen.
constexpr int kGroundMargin = 2;

// A text a window shows: what it says, where (in the window's pixels), and
// the control it stands on.
struct ShownText {
  QString text;
  QRect rect;
  QWidget* control = nullptr;
};

bool HasLetterOrDigit(const QString& text) {
  for (QChar c : text)
    if (c.isLetterOrNumber()) return true;
  return false;
}

// The deepest visible widget of `window` at `point` (window pixels).
QWidget* ControlAt(QWidget& window, QPoint point) {
  QWidget* at = &window;
  for (;;) {
    QWidget* deeper = nullptr;
    const QObjectList& children = at->children();
    for (auto it = children.rbegin(); it != children.rend() && !deeper; ++it) {
      auto* child = qobject_cast<QWidget*>(*it);
      if (child && child->isVisibleTo(&window) && !child->isWindow() &&
          QRect(child->mapTo(&window, QPoint(0, 0)), child->size()).contains(point))
        deeper = child;
    }
    if (!deeper) return at;
    at = deeper;
  }
}

// The texts drawn into an image of the program: the caption, the group
// titles and the labels, each where the generator put it (the pixels that
// change when that one text is left out).
class CImageTexts {
public:
  const std::vector<std::pair<QString, QRect>>& Of(const ImageRecipe& recipe, bool chinese) {
    const auto key = std::make_tuple(recipe.id, recipe.state, chinese);
    auto found = m_cache.find(key);
    if (found != m_cache.end()) return found->second;
    std::vector<std::pair<QString, QRect>> texts;
    const QImage whole = CImageGenerator::Draw(recipe, chinese);
    const auto without = [&](const std::function<void(ImageRecipe&)>& leaveOut, const std::string& text) {
      if (text.empty()) return;
      ImageRecipe less = recipe;
      leaveOut(less);
      const QRect changed = ChangedArea(whole, CImageGenerator::Draw(less, chinese));
      if (!changed.isEmpty()) texts.emplace_back(QString::fromStdString(text), changed);
    };
    without(
        [](ImageRecipe& r) {
          r.caption.clear();
          r.captionZh.clear();
        },
        RecipeText(chinese, Zh(recipe.captionZh), En(recipe.caption)));
    for (size_t i = 0; i < recipe.groups.size(); ++i)
      without(
          [i](ImageRecipe& r) {
            r.groups[i].text.clear();
            r.groups[i].textZh.clear();
          },
          RecipeText(chinese, Zh(recipe.groups[i].textZh), En(recipe.groups[i].text)));
    for (size_t i = 0; i < recipe.labels.size(); ++i)
      without(
          [i](ImageRecipe& r) {
            r.labels[i].text.clear();
            r.labels[i].textZh.clear();
          },
          RecipeText(chinese, Zh(recipe.labels[i].textZh), En(recipe.labels[i].text)));
    return m_cache.emplace(key, std::move(texts)).first->second;
  }

private:
  // A recipe's text in the language asked for; one with no Chinese text shows its English one.
  static std::string RecipeText(bool chinese, Zh zh, En en) {
    const bool hasChinese = !zh.text.empty();
    return LangText(chinese && hasChinese, std::move(zh), std::move(en));
  }
  static QRect ChangedArea(const QImage& a, const QImage& b) {
    QRect changed;
    if (a.size() != b.size()) return changed;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x)
        if (a.pixel(x, y) != b.pixel(x, y)) changed |= QRect(x, y, 1, 1);
    return changed;
  }

  std::map<std::tuple<int, std::string, bool>, std::vector<std::pair<QString, QRect>>> m_cache;
};

// The recipe of each pixmap the image store hands out with a text drawn
// into it, by the pixmap's cache key, in the language shown now.
std::map<qint64, ImageRecipe> TextedPixmaps() {
  std::map<qint64, ImageRecipe> byKey;
  CImageStore& store = CImageStore::Instance();
  for (const auto& [id, recipe] : CResourceScript::Instance().Images()) {
    const bool texted =
        !recipe.caption.empty() || !recipe.captionZh.empty() || !recipe.groups.empty() || !recipe.labels.empty();
    if (!texted || store.HasMaker(id)) continue;
    byKey.emplace(store.Bitmap(id).cacheKey(), recipe);
    if (const auto disabled = CImageGenerator::DisabledFormOf(recipe))
      byKey.emplace(store.DisabledBitmap(id).cacheKey(), *disabled);
  }
  return byKey;
}

std::string Describe(QWidget* control) {
  std::ostringstream text;
  text << (control ? control->metaObject()->className() : "?");
  if (auto* window = dynamic_cast<CWindow*>(control)) text << " " << window->GetDlgCtrlID();
  if (control && !control->objectName().isEmpty()) text << " '" << control->objectName().toStdString() << "'";
  return text.str();
}

// Walks windows: finds their texts, measures them, keeps what each control
// showed so two states can be compared.
class CContrastWalk {
public:
  explicit CContrastWalk(std::string state) : m_state(std::move(state)) {}

  // Checks every text of `window` as it stands now; `name` names it in
  // failures and screenshots. What the controls of a window that lives on
  // (`keep`: the main window) showed is kept for comparing states.
  void Walk(QWidget& window, const std::string& name, bool keep = false) {
    const bool chinese = g_bChinese != 0;
    const QImage shot = RenderWidget(&window);
    SaveScreenshot(shot, name, chinese);
    const std::vector<ShownText> texts = TextsOf(window, shot, chinese);
    EXPECT_FALSE(texts.empty()) << name << ": no text found";
    for (const ShownText& shown : texts) {
      // The text's box and a margin of its ground, inside its control.
      const QRect control(shown.control->mapTo(&window, QPoint(0, 0)), shown.control->size());
      const QRect area =
          shown.rect.adjusted(-kGroundMargin, -kGroundMargin, kGroundMargin, kGroundMargin) & control & shot.rect();
      if (area.isEmpty()) continue;
      const bool enabled = shown.control->isEnabled();
      // A text of symbols alone (a minimise bar) is a graphic: 3:1.
      const double needed = enabled && HasLetterOrDigit(shown.text) ? kEnabledText : kDisabledText;
      const double contrast = QtTextContrast(shot, area);
      EXPECT_GE(contrast, needed) << m_state << (chinese ? ", Chinese" : ", English") << ": " << name << ": \""
                                  << shown.text.toStdString() << "\" on " << Describe(shown.control)
                                  << (enabled ? "" : " (disabled)") << " at " << area.x() << "," << area.y() << " "
                                  << area.width() << "x" << area.height();
      if (keep) m_shown[shown.control].insert(shown.text);
    }
    if (keep) {
      for (QWidget* control : window.findChildren<QWidget*>())
        if (control->isVisibleTo(&window)) m_disabledSeen[control] = !control->isEnabled();
    }
    m_names.push_back(name);
  }

  // What each control showed, its texts.
  const std::map<QWidget*, std::set<QString>>& Shown() const { return m_shown; }
  // Whether a control of the kept window was seen, disabled.
  bool SeenDisabled(QWidget* control) const {
    const auto seen = m_disabledSeen.find(control);
    return seen != m_disabledSeen.end() && seen->second;
  }
  const std::vector<std::string>& Names() const { return m_names; }

private:
  // Whether something was painted over most of `inImage` of `image`, drawn
  // at `at` of `shot`: a text a control hides is not one a person sees.
  static bool CoveredBy(const QImage& shot, QPoint at, const QImage& image, const QRect& inImage) {
    int differing = 0;
    for (int y = inImage.top(); y <= inImage.bottom(); ++y)
      for (int x = inImage.left(); x <= inImage.right(); ++x) {
        const QPoint onShot = at + QPoint(x, y);
        differing += !shot.rect().contains(onShot) || shot.pixel(onShot) != image.pixel(x, y);
      }
    return differing * 2 > inImage.width() * inImage.height();
  }

  std::vector<ShownText> TextsOf(QWidget& window, const QImage& shot, bool chinese) {
    CQtTextRecorder recorder(window.size());
    recorder.Record(window);
    std::vector<ShownText> texts;
    for (const QtDrawnText& drawn : recorder.Texts()) {
      const QRect rect = drawn.rect.toAlignedRect();
      texts.push_back({drawn.text, rect, ControlAt(window, rect.center())});
    }
    if (m_pixmaps.empty() || m_pixmapsChinese != chinese) {
      m_pixmaps = TextedPixmaps();
      m_pixmapsChinese = chinese;
    }
    for (const QtDrawnPixmap& drawn : recorder.Pixmaps()) {
      const auto recipe = m_pixmaps.find(drawn.cacheKey);
      if (recipe == m_pixmaps.end() || drawn.rect.size().toSize() != drawn.size) continue;
      const QPoint at = drawn.rect.topLeft().toPoint();
      const QImage drawnImage = CImageGenerator::Draw(recipe->second, chinese);
      for (const auto& [text, inImage] : m_imageTexts.Of(recipe->second, chinese)) {
        if (CoveredBy(shot, at, drawnImage, inImage)) continue;
        const QRect rect = inImage.translated(at);
        texts.push_back({text, rect, ControlAt(window, rect.center())});
      }
    }
    return texts;
  }

  void SaveScreenshot(const QImage& shot, const std::string& name, bool chinese) {
    const char* folder = std::getenv("KTV_SAVE_CONTRAST_PNG");
    if (!folder) return;
    QDir().mkpath(folder);
    shot.save(QDir(folder).filePath(QString::fromStdString(m_state + "_" + name + (chinese ? "_zh" : "_en") + ".png")));
  }

  std::string m_state;
  std::map<QWidget*, std::set<QString>> m_shown;
  std::map<QWidget*, bool> m_disabledSeen;
  std::map<qint64, ImageRecipe> m_pixmaps;
  bool m_pixmapsChinese = false;
  CImageTexts m_imageTexts;
  std::vector<std::string> m_names;
};

// Runs each modal window as the program would, walks it, and closes it.
class CWalkingPresenter : public CModalPresenter {
public:
  explicit CWalkingPresenter(CContrastWalk& walk) : m_walk(walk) { SetModalPresenter(this); }
  ~CWalkingPresenter() override { SetModalPresenter(nullptr); }

  // No event is handled meanwhile: a read under way stays where it is.
  void Run(CDialogWindow& dialog) override {
    dialog.show();
    m_walk.Walk(dialog,
                dialog.Template() ? dialog.Template()->name : "dialog_" + std::to_string(dialog.GetDlgCtrlID()));
    if (inside) inside(dialog);
    if (!dialog.IsEnded()) dialog.EndDialog(IDCANCEL);
  }

  std::function<void(CDialogWindow&)> inside;

private:
  CContrastWalk& m_walk;
};

// The main window on each page, then every modal window over it.
void WalkEverything(CShellTestRig& rig, CContrastWalk& walk) {
  CQRB517View& view = rig.View();
  CMainFrame* frame = rig.App().GetMainFrame();
  for (int page : {PAGE_OUTPUT, PAGE_INPUT, PAGE_LEVEL}) {
    view.ShowPage(page, TRUE);
    walk.Walk(*frame, "main_page_" + std::to_string(page), true);
  }
  if (CDisplayDlg* transfer = view.GetDisplayDlg(); transfer && transfer->isVisible()) walk.Walk(*transfer, "transfer");

  CWalkingPresenter windows(walk);
  windows.inside = [](CDialogWindow& dialog) {
    if (auto* manager = dynamic_cast<CProgramDlg*>(&dialog)) OpenNameEntryFrom(*manager);
  };
  OpenEveryModalWindowOf(rig);
  CAll_Link_Dlg lrLink(frame);
  lrLink.DoModal();
  CCH_Link_Dlg pairLink(frame);
  pairLink.DoModal();
}

// The windows WalkEverything walks, in order; the transfer dialog stands
// over the main window only while a read is under way.
// During a read the exit asks whether to quit without saving (a box) in
// place of the exit question, and the preset manager's save as is refused
// before its name entry opens: the refusal's box is walked in its place.
std::vector<std::string> EveryWindow(bool reading) {
  std::vector<std::string> names = {"main_page_1", "main_page_0", "main_page_2"};
  if (reading) names.push_back("transfer");
  for (const char* dialog :
       {reading ? "IDD_MESSAGE_BOX" : "IDD_SAVE_DATA", "IDD_MESSAGE_BOX", "IDD_MESSAGE_BOX", "IDD_ABOUTBOX",
        "IDD_VERSION", "IDD_PROGRAM_DLG", reading ? "IDD_MESSAGE_BOX" : "IDD_SAVE_DLG", "IDD_ADV_SETING",
        "IDD_CURSYS_DLG", "IDD_UPGRADE", "IDD_CONNECT", "IDD_DATAVIEW_DLG", "IDD_REMAP", "IDD_WARN", "IDD_ALL_LINK",
        "IDD_CH_LINK"})
    names.push_back(dialog);
  return names;
}

// Every control the read disabled, which showed texts idle, shows them
// during the read too.
void ExpectCaptionsKept(const CContrastWalk& idle, const CContrastWalk& reading, bool chinese) {
  for (const auto& [control, texts] : idle.Shown()) {
    if (!reading.SeenDisabled(control)) continue;
    const auto found = reading.Shown().find(control);
    const std::set<QString> during = found != reading.Shown().end() ? found->second : std::set<QString>();
    for (const QString& text : texts) {
      EXPECT_TRUE(during.count(text)) << (chinese ? "Chinese" : "English") << ": " << Describe(control) << " showed \""
                                      << text.toStdString() << "\" idle, not during the read";
    }
  }
}

class ContrastWalk : public QtFixture {
protected:
  void SetUp() override {
    static bool registered = false;
    if (!registered) RegisterPages();
    registered = true;
  }
};

// Idle after the start-up read, then during a read of the working preset: every
// page and window in both states, in either language.
TEST_F(ContrastWalk, EveryTextReadsIdleAndDuringADeviceRead) {
  for (int chinese : {0, 1}) {
    SCOPED_TRACE(chinese ? "Chinese" : "English");
    CDevsimHarness sim(DevsimHarnessOptions::UsbOnly());
    CShellTestRig rig;
    ASSERT_TRUE(rig.Start());
    CQRB517View& view = rig.View();
    if (chinese) view.SetLanguage(TRUE);
    // The windows take input again as the read ends; the transfer dialog
    // ends on its own next tick.
    ASSERT_TRUE(PumpUntil([&] {
      return view.isEnabled() && !g_bBusy.load() && g_bOnlineEdit.load() && view.GetDisplayDlg()->isHidden();
    }));
    CContrastWalk idle("idle");
    WalkEverything(rig, idle);

    view.ShowPage(PAGE_OUTPUT, TRUE);
    // The working preset read again: the device keeps its first output
    // block's reply until the windows are seen covered, so the read is seen
    // under way with the data it read before, however slow the machine.
    DevsimFaultRule hold;
    hold.match = DevsimMatch::BlockRead(kDevsimTypeOutput);
    hold.fault = DevsimFault::Hold;
    sim.Device().AddFault(hold);
    CLinkViewTestAccess::ReadWorkingPreset(view);
    ASSERT_TRUE(PumpUntil([&] { return !view.isEnabled() && view.GetDisplayDlg()->isVisible(); }));
    ASSERT_TRUE(PumpUntil([&] { return sim.WaitForHeldReply(1, 0); }));
    sim.ReleaseHeldReplies();
    // Nothing more is taken from the device until the walk is over: the
    // windows stay as the read left them.
    CContrastWalk reading("reading");
    WalkEverything(rig, reading);
    ExpectCaptionsKept(idle, reading, chinese);
    EXPECT_EQ(idle.Names(), EveryWindow(false));
    EXPECT_EQ(reading.Names(), EveryWindow(true));

    ASSERT_TRUE(PumpUntil([&] { return view.isEnabled() && !g_bBusy.load(); }));
    EXPECT_TRUE(sim.Violations().empty()) << sim.DescribeViolations();
    g_bChinese = 0;
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
