// ktvedit: the editor and remote control of the audio processor.
//
//   ktvedit [--device HOST[:PORT]] [--demo]
//
// --device replaces the device's network address for this run; --demo runs
// a simulated device on 127.0.0.1 inside the program and connects to it.
#include "link/DeviceAddress.h"
#include "link/Net_Socket.h"
#include "pages/Pages.h"
#include "platform/FileSizeLimitSignal.h"
#include "platform/Network.h"
#include "platform/qt/ImageDrawAhead.h"
#include "platform/qt/ScreenLayout.h"
#include "shell/CommandLine.h"
#include "shell/FirstPaintReporter.h"
#include "shell/MessageBoxDialogPresenter.h"
#include "shell/QRB517App.h"
#include "shell/StartImages.h"
#include "shell/StartupPrefetch.h"
#include "shell/StartupTrace.h"
#include "shell/TerminationSignals.h"
#include "tools/devsim/DevsimDevice.h"
#include "tools/devsim/DevsimTcpServer.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// A simulated device on the loopback address for --demo.
class CDemoDevice {
public:
  bool Start(std::string& error) {
    m_server = std::make_unique<CDevsimTcpServer>(m_device);
    m_device.Recorder().SetFrameLimit(1000);
    // Named presets, so the demo shows names where a device would.
    m_device.ModifyState([](CDevsimState& state) {
      state.SetName(0, "Demo");
      for (int preset = 1; preset <= static_cast<int>(kDevsimStoredPresets); ++preset)
        state.SetName(preset, "Demo " + std::to_string(preset));
    });
    return m_server->Start("127.0.0.1", 0, false, error);
  }
  int Port() const { return m_server ? m_server->Port() : 0; }

private:
  CDevsimDevice m_device;
  std::unique_ptr<CDevsimTcpServer> m_server;
};

// Everything that needs the application object; ends with the program's exit code.
int RunProgram(QApplication& application, CStartupPrefetch& prefetch, CStartImages& images, CImageDrawAhead* drawAhead,
               CQRB517App::StartedDocument firstDocument, const CommandLine& line,
               const std::vector<std::string>& args) {
  CDemoDevice demo;
  if (line.demo) {
    std::string error;
    if (!demo.Start(error)) {
      std::fprintf(stderr, "ktvedit: the demo device did not start: %s\n", error.c_str());
      return 1;
    }
    SetDeviceAddress("127.0.0.1", demo.Port());
    std::printf("ktvedit: demo device on 127.0.0.1:%d\n", demo.Port());
    std::fflush(stdout);
  } else if (line.device) {
    SetDeviceAddress(line.device->ip, line.device->port);
  }

  // The start-up benchmark: report the main window's first paint and end.
  CFirstPaintReporter firstPaint;
  if (std::getenv("KTV_EXIT_AFTER_FIRST_PAINT")) application.installEventFilter(&firstPaint);

  CMessageBoxDialogPresenter presenter;
  SetMessageBoxPresenter(&presenter);
  RegisterPages();
  if (drawAhead) {
    CImageStore::Instance().SetDrawnAhead([drawAhead](int id, bool chinese) { return drawAhead->Take(id, chinese); });
  }
  int result = 0;
  {
    CQRB517App app(args);
    app.SetBeforeFirstText([&prefetch] { prefetch.WaitForFontConfiguration(); });
    app.SetImagesDrawnBefore([&images] { return images.Take(); });
    app.SetStartedDocument(std::move(firstDocument));
    if (app.InitInstance()) {
      CTerminationSignals stopSignals([&app](int) { app.CloseMainWindow(); });
      result = application.exec();
    }
    app.ExitInstance();
  }
  std::string error;
  if (!images.SaveIfDrawn(CImageStore::Instance(), error)) {
    std::fprintf(stderr, "ktvedit: the drawn images are not kept for the next start: %s\n", error.c_str());
  }
  CImageStore::Instance().SetDrawnAhead(nullptr);
  SetMessageBoxPresenter(nullptr);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  // Before any thread: a save past a file-size limit fails and says so.
  IgnoreFileSizeLimitSignal();
  CStartupTrace::Record("main");
  std::vector<std::string> args(argv, argv + argc);
  const CommandLine line = ParseCommandLine(args);
  if (line.help) {
    std::printf("usage: ktvedit [--device HOST[:PORT]] [--demo]\n");
    return 0;
  }
  if (!line.error.empty()) {
    std::fprintf(stderr, "ktvedit: %s\n", line.error.c_str());
    return 2;
  }
  // It sets environment variables: before any helper thread reads the
  // environment (a read beside a write may see a freed table).
  PrepareScreenLayout();
  CStartupPrefetch prefetch;
  // The fonts are read early only for a start that will draw its screen.
  CStartImages images(CStartImages::DefaultPath(), CStartImages::CurrentStamp, [&prefetch](bool imagesKept) {
    if (!imagesKept) prefetch.StartFonts();
  });
  CQRB517App::StartedDocument firstDocument = CQRB517App::StartFirstDocument();
  QApplication application(argc, argv);
  prefetch.ApplicationReady();
  // A start with nothing kept draws its first screen's images on a helper
  // while the windows are made (in English: every start is). Stopped
  // before the application object goes.
  std::optional<CImageDrawAhead> drawAhead;
  if (!images.AnyKept()) {
    drawAhead.emplace(CStartImages::FirstScreenRecipes(), false, [&prefetch] { prefetch.WaitForFontConfiguration(); });
  }
  const int result = RunProgram(application, prefetch, images, drawAhead ? &*drawAhead : nullptr,
                                std::move(firstDocument), line, args);
  drawAhead.reset();
  prefetch.Join();  // before the application object goes
  return result;
}
