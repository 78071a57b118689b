// devsim: plays the device on a TCP port of this machine, in the foreground,
// until Ctrl-C (SIGINT) or SIGTERM.
//
//   devsim --listen 127.0.0.1:8899 [--version TEXT] [--seed FILE] [--fill N] [--fault KIND[:MATCH]]...
//          [--log] [--allow-remote]
#include "tools/devsim/DevsimDevice.h"
#include "tools/devsim/DevsimTcpServer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <pthread.h>
#include <string>
#include <vector>

namespace {

// Defaults used when a flag is absent. An empty version or seedFile, or a fill of 0, leaves that
// part of the device state as it starts.
struct Arguments {
  std::string host = "127.0.0.1";
  int port = 8899;
  std::string version;
  std::string seedFile;
  unsigned long fill = 0;
  bool log = false;
  bool allowRemote = false;
  std::vector<DevsimFaultRule> faults;
  bool help = false;
};

void Usage(std::FILE* to) {
  std::fprintf(to,
               "usage: devsim --listen HOST:PORT [--version TEXT] [--seed FILE.qjaa] [--fill N]\n"
               "              [--fault KIND[:MATCH]]... [--log] [--allow-remote]\n"
               "  --listen        address to listen on (127.0.0.1 unless --allow-remote); port 0 picks a free one\n"
               "  --version TEXT  version text the device reports (default DAZU-ZE2.00)\n"
               "  --seed FILE     start from an all-presets (.qjaa) or single-preset (.qjas) file\n"
               "  --fill N        start from non-default values made from the number N, each in the editor's range\n"
               "                  (what no window of the editor shows stays as the factory sets it)\n"
               "%s"
               "  --log           print every frame received\n"
               "  --help          this text\n",
               DevsimFaultHelp());
}

bool ParseListen(const std::string& text, Arguments& args) {
  const auto colon = text.rfind(':');
  if (colon == std::string::npos) return false;
  args.host = text.substr(0, colon);
  try {
    std::size_t used = 0;
    args.port = std::stoi(text.substr(colon + 1), &used);
    return used == text.size() - colon - 1;
  } catch (...) {
    return false;
  }
}

bool Parse(int argc, char** argv, Arguments& args, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the following argument as this flag's value and advances i so the loop does not treat
    // it as a flag. Fails when the flag is the last argument.
    auto next = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    std::string value;
    if (arg == "--listen") {
      if (!next(value) || !ParseListen(value, args)) return false;
    } else if (arg == "--version") {
      if (!next(args.version)) return false;
    } else if (arg == "--seed") {
      if (!next(args.seedFile)) return false;
    } else if (arg == "--fill") {
      if (!next(value)) return false;
      // Text that is not a number gives 0 here, the same as no --fill.
      args.fill = std::strtoul(value.c_str(), nullptr, 10);
    } else if (arg == "--fault") {
      DevsimFaultRule rule;
      if (!next(value)) return false;
      if (!DevsimParseFault(value, rule, error)) {
        // The parser's reason is prefixed with the flag and value so the user sees which --fault
        // was rejected.
        error = "--fault " + value + ": " + error;
        return false;
      }
      args.faults.push_back(rule);
    } else if (arg == "--help" || arg == "-h") {
      args.help = true;
    } else if (arg == "--log") {
      args.log = true;
    } else if (arg == "--allow-remote") {
      args.allowRemote = true;
    } else {
      // Unknown arguments fail with `error` left empty, so main prints only the usage.
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments args;
  std::string error;
  if (!Parse(argc, argv, args, error)) {
    if (!error.empty()) std::fprintf(stderr, "devsim: %s\n", error.c_str());
    Usage(stderr);
    return 2;
  }
  // Checked only after a full parse, so --help together with a bad argument still exits 2.
  if (args.help) {
    Usage(stdout);
    return 0;
  }
  // Block the stop signals before any thread starts; the main thread waits for them below.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  CDevsimDevice device;
  device.Recorder().SetFrameLimit(10000);  // the program runs for hours, polled 200 times a second
  for (const DevsimFaultRule& rule : args.faults) device.AddFault(rule);
  bool stateOk = true;
  // Runs fill, then the seed file, then the version text, so each later step writes over whatever
  // an earlier one set in the same place.
  device.ModifyState([&](CDevsimState& state) {
    if (args.fill != 0) state.SeedNonDefault(static_cast<std::uint32_t>(args.fill));
    if (!args.seedFile.empty()) stateOk = state.LoadPresetFile(args.seedFile, error);
    if (!args.version.empty()) state.version = args.version;
  });
  // A seed file that fails to load exits 1 before any server starts.
  if (!stateOk) {
    std::fprintf(stderr, "devsim: %s\n", error.c_str());
    return 1;
  }
  // It is static so the captureless logger lambda can use it. It keeps logged frame lines and the
  // status lines below from interleaving.
  static std::mutex printMutex;
  if (args.log) {
    device.Recorder().SetLogger([](const std::string& line) {
      std::lock_guard lock(printMutex);
      std::printf("%s\n", line.c_str());
      std::fflush(stdout);
    });
  }
  CDevsimTcpServer server(device);
  if (!server.Start(args.host, args.port, args.allowRemote, error)) {
    std::fprintf(stderr, "devsim: %s\n", error.c_str());
    return 1;
  }
  {
    std::lock_guard lock(printMutex);
    // Port() is the bound port, so with "--listen host:0" this prints the one the system chose.
    std::printf("devsim listening on %s:%d\n", args.host.c_str(), server.Port());
    std::fflush(stdout);
  }
  int signal = 0;
  // The server thread inherited the blocked mask, so SIGINT or SIGTERM reaches only this wait.
  // Which signal arrived is not used.
  sigwait(&stopSignals, &signal);
  // The server is stopped before the totals are read, so nothing is added to them while they
  // print.
  server.Stop();
  {
    std::lock_guard lock(printMutex);
    std::printf("devsim stopped (%zu frames kept, %zu violations)\n", device.Recorder().FrameCount(),
                device.Recorder().Violations().size());
    std::fflush(stdout);
  }
  return 0;
}
