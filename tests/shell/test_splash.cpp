// The splash window: shown only while enabled, one at a time, from a
// readable image file, centred over its parent at the image's size; ended
// by its timer or by a key or button press anywhere in the program, which
// it swallows. Start-up turns the switch on and shows none.
#include "platform/Messages.h"
#include "platform/Trace.h"
#include "platform/qt/InputMessage.h"
#include "shell/SplashWnd.h"
#include "support/PlatformTempDir.h"
#include "support/QtTestApp.h"
#include "support/ShellTestRig.h"

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

#include <fstream>
#include <mutex>

namespace KTV_SUITE_ID {

namespace {

// A window that counts the input that reaches it.
class CInputCounter : public QWidget {
public:
  int keys = 0;
  int presses = 0;

protected:
  void keyPressEvent(QKeyEvent*) override { ++keys; }
  void mousePressEvent(QMouseEvent*) override { ++presses; }
};

class Splash : public QtFixture {
protected:
  void SetUp() override {
    CSplashWnd::EnableSplashScreen(TRUE);
    owner.setGeometry(100, 100, 600, 400);
    owner.show();
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    image.setPixelColor(10, 10, QColor(0, 0, 255));
    bitmap = folder.Path() + "/splash.png";
    ASSERT_TRUE(image.save(QString::fromStdString(bitmap)));
    SetTraceSink([this](TraceLevel, const std::string& area, const std::string& text) {
      std::lock_guard<std::mutex> lock(traceMutex);
      traces.push_back(area + ": " + text);
    });
  }
  void TearDown() override {
    if (CSplashWnd* splash = CSplashWnd::Current()) splash->HideSplashScreen();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetTraceSink(nullptr);
    CSplashWnd::EnableSplashScreen(FALSE);
  }
  bool Show(const std::string& path) { return CSplashWnd::ShowSplashScreen(3000, path, &owner) != FALSE; }
  std::vector<std::string> Traces() {
    std::lock_guard<std::mutex> lock(traceMutex);
    return traces;
  }

  ManualTimers timers;
  CPlatformTempDir folder;
  std::string bitmap;
  CInputCounter owner;
  std::mutex traceMutex;
  std::vector<std::string> traces;
};

TEST_F(Splash, ShowsTheImageCentredOverItsParent) {
  ASSERT_TRUE(Show(bitmap));
  CSplashWnd* splash = CSplashWnd::Current();
  ASSERT_NE(nullptr, splash);
  EXPECT_TRUE(splash->isVisible());
  EXPECT_TRUE(splash->isWindow());
  EXPECT_EQ(QSize(120, 80), splash->size());
  EXPECT_LE((owner.geometry().center() - splash->geometry().center()).manhattanLength(), 2) << "centred";
  const QImage shown = RenderWidget(splash);
  EXPECT_EQ(QColor(0, 0, 255), shown.pixelColor(10, 10));
  EXPECT_EQ(QColor(200, 40, 40), shown.pixelColor(60, 40));
  EXPECT_TRUE(splash->IsTimerRunning(CSplashWnd::TIMER_HIDE));
}

// Nothing shows while splashes are off, while one is up, or without a
// path; a file that is no readable image is traced and shows nothing.
TEST_F(Splash, RefusesWhatItCannotShow) {
  const std::string text = folder.Path() + "/notes.txt";
  std::ofstream(text) << "not an image";
  const struct {
    const char* name;
    bool enabled;
    std::string path;
    bool traced;
  } cases[] = {
      {"switched off", false, bitmap, false},
      {"no path", true, "", false},
      {"missing file", true, folder.Path() + "/missing.png", true},
      {"not an image", true, text, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    traces.clear();
    CSplashWnd::EnableSplashScreen(c.enabled ? TRUE : FALSE);
    EXPECT_FALSE(Show(c.path));
    EXPECT_EQ(nullptr, CSplashWnd::Current());
    const std::vector<std::string> expected =
        c.traced ? std::vector<std::string>{"splash: Failed to create splash screen."} : std::vector<std::string>{};
    EXPECT_EQ(expected, Traces());
  }
  CSplashWnd::EnableSplashScreen(TRUE);
  ASSERT_TRUE(Show(bitmap));
  CSplashWnd* first = CSplashWnd::Current();
  EXPECT_FALSE(Show(bitmap)) << "one at a time";
  EXPECT_EQ(first, CSplashWnd::Current());
}

TEST_F(Splash, ItsTimerEndsItAndRepaintsTheWindowUnder) {
  ASSERT_TRUE(Show(bitmap));
  QPointer<CSplashWnd> splash(CSplashWnd::Current());
  ASSERT_TRUE(DeliverTimer(*splash, CSplashWnd::TIMER_HIDE));
  EXPECT_EQ(nullptr, CSplashWnd::Current());
  EXPECT_FALSE(splash->isVisible());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(splash.isNull()) << "the window goes with it";
  EXPECT_TRUE(Show(bitmap)) << "a new one may show";
}

// A key down or a button press anywhere ends the splash and is swallowed;
// a key release or a move is not the splash's.
TEST_F(Splash, AKeyOrPressAnywhereEndsItAndIsSwallowed) {
  const struct {
    const char* name;
    QEvent::Type type;
    bool ends;
  } cases[] = {
      {"key down", QEvent::KeyPress, true},
      {"button press", QEvent::MouseButtonPress, true},
      {"frame press", QEvent::NonClientAreaMouseButtonPress, true},
      {"key up", QEvent::KeyRelease, false},
      {"move", QEvent::MouseMove, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Show(bitmap));
    owner.keys = owner.presses = 0;
    if (c.type == QEvent::KeyPress || c.type == QEvent::KeyRelease) {
      QKeyEvent key(c.type, Qt::Key_A, Qt::NoModifier, "a");
      QCoreApplication::sendEvent(&owner, &key);
    } else {
      const QPointF at(20, 20);
      QMouseEvent mouse(c.type, at, owner.mapToGlobal(at), Qt::LeftButton,
                        c.type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(&owner, &mouse);
    }
    EXPECT_EQ(c.ends, CSplashWnd::Current() == nullptr);
    if (c.ends) {
      EXPECT_EQ(0, owner.keys + owner.presses) << "swallowed";
    } else {
      CSplashWnd::Current()->HideSplashScreen();
    }
  }
}

TEST_F(Splash, WithoutASplashNothingIsSwallowed) {
  MSG msg;
  msg.message = WM_KEYDOWN;
  EXPECT_EQ(FALSE, CSplashWnd::PreTranslateAppMessage(&msg));
  QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
  QCoreApplication::sendEvent(&owner, &key);
  EXPECT_EQ(1, owner.keys);
}

// Reloading reads the file again; a file that is no image keeps the bitmap.
TEST_F(Splash, ReloadReadsTheFileAgain) {
  ASSERT_TRUE(Show(bitmap));
  CSplashWnd* splash = CSplashWnd::Current();
  QImage other(120, 80, QImage::Format_RGB32);
  other.fill(QColor(10, 200, 10));
  ASSERT_TRUE(other.save(QString::fromStdString(bitmap)));
  EXPECT_EQ(TRUE, splash->ReloadBitmap());
  EXPECT_EQ(QColor(10, 200, 10), RenderWidget(splash).pixelColor(60, 40));
  std::ofstream(bitmap, std::ios::trunc) << "broken";
  EXPECT_EQ(FALSE, splash->ReloadBitmap());
  EXPECT_EQ(QColor(10, 200, 10), RenderWidget(splash).pixelColor(60, 40));
}

TEST(SplashAtStartUp, TheSwitchIsOnAndNoSplashShows) {
  EnsureQApplication();
  CSplashWnd::EnableSplashScreen(FALSE);
  CShellTestRig rig;
  ASSERT_TRUE(rig.Start());
  EXPECT_EQ(TRUE, CSplashWnd::IsSplashEnabled());
  EXPECT_EQ(nullptr, CSplashWnd::Current());
  CSplashWnd::EnableSplashScreen(FALSE);
}

}  // namespace

}  // namespace KTV_SUITE_ID
