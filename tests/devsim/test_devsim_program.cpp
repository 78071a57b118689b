// The devsim program: listens on 127.0.0.1, answers a connect test and a
// version read, stops cleanly on SIGINT, and refuses non-loopback addresses.
#include "support/DevsimClient.h"
#include "tools/devsim/DevsimState.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace KTV_SUITE_ID {

namespace {

// A bound for a wait on what the program prints or does: only a hang
// reaches it (a busy machine may take seconds to start the program).
constexpr int kBoundMs = 60000;

// Resolves devsim in the same folder as the running test binary, since /proc/self/exe names this
// executable.
std::string DevsimPath() { return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "devsim").string(); }

// The running program with its output pipes.
class CDevsimProcess {
public:
  // Spawns the program with stdout and stderr each on its own pipe. The child gets the write ends
  // as fds 1 and 2, and the parent keeps only the read ends.
  explicit CDevsimProcess(const std::vector<std::string>& args) {
    int out[2], err[2];
    EXPECT_EQ(::pipe(out), 0);
    EXPECT_EQ(::pipe(err), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    // The child does not keep the read ends, which belong to the parent alone.
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    // argv[0] is the full path, followed by the caller's arguments.
    std::vector<std::string> all = {DevsimPath()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers point into the strings of `all`, so `all` must stay alive until posix_spawn
    // returns.
    for (auto& arg : all) argv.push_back(arg.data());
    argv.push_back(nullptr);
    ::setenv("KTV_LOOPBACK_ONLY", "1", 1);
    // The setenv just above puts KTV_LOOPBACK_ONLY=1 into this process's environ, which the child
    // inherits. Started() reflects only whether the spawn call succeeded, not whether the program
    // later fails on its arguments.
    m_started = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    // The parent then closes its write ends, so each pipe reaches end of file once the child
    // exits. That end of file is what lets the read loops in ReadUntil and Stderr stop.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    m_out = out[0];
    m_err = err[0];
  }
  // If WaitExit never reaped the child, it is killed and reaped here, so no test leaves a running
  // program or a zombie behind. The read ends are closed in every case.
  ~CDevsimProcess() {
    if (m_pid > 0 && !m_exited) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, nullptr, 0);
    }
    ::close(m_out);
    ::close(m_err);
  }

  bool Started() const { return m_started; }
  pid_t Pid() const { return m_pid; }

  // Reads stdout until `text` appeared or timeoutMs passed; returns all read so far.
  std::string ReadUntil(const std::string& text, int timeoutMs) {
    // Output builds up in m_stdout across calls, so text found by an earlier call is found again
    // at once. A timeout of 0 returns the buffer without reading, which the failure message of the
    // first test relies on.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (m_stdout.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd p{m_out, POLLIN, 0};
      // Polls in 50 ms slices so the deadline is still checked while the program prints nothing.
      // Any result other than one ready fd, including an error, just goes round the loop again.
      if (::poll(&p, 1, 50) != 1) continue;
      char buffer[512];
      const ssize_t n = ::read(m_out, buffer, sizeof buffer);
      // 0 means stdout reached end of file and a negative value means a read error. Either one
      // ends the wait early with whatever was read.
      if (n <= 0) break;
      m_stdout.append(buffer, static_cast<std::size_t>(n));
    }
    return m_stdout;
  }

  // Drains stderr until it stays quiet for 100 ms or reaches end of file. Unlike stdout, nothing
  // is kept between calls, so each call returns only text not read before.
  std::string Stderr() {
    std::string text;
    char buffer[512];
    pollfd p{m_err, POLLIN, 0};
    while (::poll(&p, 1, 100) == 1) {
      const ssize_t n = ::read(m_err, buffer, sizeof buffer);
      if (n <= 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
  }

  // Exit status, or -1 when it did not end within timeoutMs.
  int WaitExit(int timeoutMs) {
    // Polls waitpid with WNOHANG every 10 ms until the deadline.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
        // Marks the child as reaped so the destructor does not signal it.
        m_exited = true;
        // A normal exit gives its exit code, and death by a signal gives 128 plus the signal
        // number. For example, SIGINT (2) would give 130, so the tests' expected 0 shows the
        // program exited on its own.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }

  // Reads until a newline has arrived, then parses the digits after the last colon in everything
  // read so far. For example, text ending in ":40123\n" gives 40123, because atoi stops at the
  // newline. With no colon it returns -1, and non-numeric text gives 0; the tests reject both with
  // their port > 0 checks.
  int Port() {
    const std::string out = ReadUntil("\n", kBoundMs);
    const auto colon = out.rfind(':');
    return colon == std::string::npos ? -1 : std::atoi(out.c_str() + colon + 1);
  }

private:
  // Stays -1 if the spawn fails, and the destructor checks > 0 to skip that case.
  pid_t m_pid = -1;
  bool m_started = false;
  // Set only by WaitExit once waitpid has collected the child.
  bool m_exited = false;
  int m_out = -1;
  int m_err = -1;
  // All stdout read so far, shared by ReadUntil and Port.
  std::string m_stdout;
};

// Port 0 lets the system choose a free port, which the test reads from the program's first output
// line.
TEST(DevsimProgram, AnswersConnectTestAndVersionThenStopsOnSigint) {
  ASSERT_TRUE(std::filesystem::exists(DevsimPath())) << DevsimPath();
  CDevsimProcess program({"--listen", "127.0.0.1:0", "--log"});
  ASSERT_TRUE(program.Started());
  const int port = program.Port();
  // On failure, shows everything stdout held without waiting any longer.
  ASSERT_GT(port, 0) << program.ReadUntil("", 0);
  {
    // The client lives in an inner block, so its connection is closed before the log check and
    // before SIGINT.
    CDevsimTcpClient client;
    ASSERT_TRUE(client.Connect(port));
    ASSERT_TRUE(client.Send(DevsimRequest(kDevsimRead, kDevsimTypeSystem, kDevsimSubConnectTest)));
    // 17 is the exact byte count of the expected connect-test reply.
    EXPECT_EQ(DevsimHex(client.Read(17)), "6B 6B 6B EE 53 01 00 09 CC 00 00 00 01 00 00 96 AA");
    ASSERT_TRUE(client.Send(DevsimRequest(kDevsimRead, kDevsimTypeSystem, kDevsimSubVersion)));
    EXPECT_EQ(DevsimHex(client.Read(27)),
              "6B 6B 6B EE 53 01 00 09 04 00 00 00 0B 00 44 41 5A 55 2D 5A 45 32 2E 30 30 70 AA");
  }
  // With --log the program echoes received frames to stdout. Waiting for this logged prefix means
  // the program has taken in the requests before the signal arrives.
  EXPECT_NE(program.ReadUntil("tcp <- 6B 6B 6B EE A2 01 00 09 04", kBoundMs).find("tcp <- 6B 6B 6B EE A2 01 00 09 04"),
            std::string::npos);
  ASSERT_EQ(::kill(program.Pid(), SIGINT), 0);
  EXPECT_EQ(program.WaitExit(kBoundMs), 0);
  // The summary is read after exit, so the pipe already holds everything the program wrote. Its
  // count of 2 kept frames matches the two requests sent above.
  EXPECT_NE(program.ReadUntil("stopped", kBoundMs).find("devsim stopped (2 frames kept, 0 violations)"),
            std::string::npos);
}

// SIGTERM arrives while a connection is still open. The program must still exit 0 and close the
// client's socket with an orderly close, not a reset.
TEST(DevsimProgram, StopsOnSigtermWithAClientConnected) {
  CDevsimProcess program({"--listen", "127.0.0.1:0", "--log"});
  const int port = program.Port();
  ASSERT_GT(port, 0);
  CDevsimTcpClient client;
  ASSERT_TRUE(client.Connect(port));
  // Waiting for the accept log makes sure the signal meets a connection the program has taken, not
  // one still pending in the backlog.
  ASSERT_NE(program.ReadUntil("tcp accepted", kBoundMs).find("tcp accepted"), std::string::npos);
  ASSERT_EQ(::kill(program.Pid(), SIGTERM), 0);
  EXPECT_EQ(program.WaitExit(kBoundMs), 0);
  EXPECT_EQ(client.WaitClosed(kBoundMs), CDevsimTcpClient::State::ClosedByPeer);
}

// Writes a seed file by hand: one length byte, the magic text, each stored image in order, the
// current image, then 23 bytes of value 1. The program must load it and serve the same records.
TEST(DevsimProgram, ReportsTheGivenVersionAndStartsFromASeedFile) {
  CDevsimState seeded;
  // The same object later supplies the expected record, so the file's content and the expectation
  // cannot drift apart.
  seeded.SeedNonDefault(21);
  const std::string magic = "MQ-T3_ALLFile_1.0";
  // The process id in the name keeps parallel test runs from sharing one file.
  const auto file = std::filesystem::temp_directory_path() / ("devsim_seed_" + std::to_string(::getpid()) + ".qjaa");
  {
    // The stream is closed at the end of this block, so the file is complete on disk before the
    // program opens it.
    std::ofstream out(file, std::ios::binary);
    // The magic is prefixed by its length in a single byte.
    out.put(static_cast<char>(magic.size()));
    out << magic;
    for (const auto& image : seeded.stored) out.write(reinterpret_cast<const char*>(image.data()), image.size());
    out.write(reinterpret_cast<const char*>(seeded.current.data()), seeded.current.size());
    const std::vector<BYTE> tail(23, 1);
    out.write(reinterpret_cast<const char*>(tail.data()), tail.size());
  }
  // --version replaces the version text carried in the reply.
  CDevsimProcess program({"--listen", "127.0.0.1:0", "--version", "DAZU-ZE2.57", "--seed", file.string()});
  const int port = program.Port();
  ASSERT_GT(port, 0) << program.Stderr();
  CDevsimTcpClient client;
  ASSERT_TRUE(client.Connect(port));
  ASSERT_TRUE(client.Send(DevsimRequest(kDevsimRead, kDevsimTypeSystem, kDevsimSubVersion)));
  // 27 bytes is also the default reply's size, because both version texts are 11 characters long.
  const auto version = DevsimMakeFrame(client.Read(27)).DataBytes();
  EXPECT_EQ(std::string(version.begin(), version.end()), "DAZU-ZE2.57");
  // The stored music record must equal seeded.Record(5, music, 2), which shows the images came
  // from the file and not from defaults.
  ASSERT_TRUE(client.Send(DevsimRequest(kDevsimRead, kDevsimTypeMusic, 2, kDevsimStoredFlag, 5)));
  const auto reply = client.Read(304);
  ASSERT_TRUE(DevsimIsWellFormed(reply));
  EXPECT_EQ(DevsimMakeFrame(reply).DataBytes(), seeded.Record(5, kDevsimTypeMusic, 2));
  std::filesystem::remove(file);
}

// A person tries the program against a misbehaving device: the fault plan
// given on the command line shapes the replies.
TEST(DevsimProgram, FaultsFromTheCommandLineShapeTheReplies) {
  // Per the help text's @FIRST[+COUNT], "@1+1" limits the resend rule to the first version read.
  // The patch rule on connect replies is checked by the Sub() value 5 at the end.
  CDevsimProcess program({"--listen", "127.0.0.1:0", "--fault", "resend:version@1+1", "--fault", "patch=8/5:connect"});
  const int port = program.Port();
  ASSERT_GT(port, 0) << program.Stderr();
  CDevsimTcpClient client;
  ASSERT_TRUE(client.Connect(port));
  ASSERT_TRUE(client.Send(DevsimRequest(kDevsimRead, kDevsimTypeSystem, kDevsimSubVersion)));
  // A resend reply carries no data, so it is 16 bytes, not 27.
  EXPECT_EQ(DevsimMakeFrame(client.Read(16)).Command(), kDevsimResend);
  ASSERT_TRUE(client.Send(DevsimRequest(kDevsimRead, kDevsimTypeSystem, kDevsimSubVersion)));
  // The second identical request gets the normal data reply, because the rule's count of 1 is used
  // up.
  EXPECT_EQ(DevsimMakeFrame(client.Read(27)).Command(), kDevsimData) << "the rule hit the first read only";
  ASSERT_TRUE(client.Send(DevsimRequest(kDevsimRead, kDevsimTypeSystem, kDevsimSubConnectTest)));
  const auto connect = client.Read(17);
  ASSERT_TRUE(DevsimIsWellFormed(connect));
  EXPECT_EQ(DevsimMakeFrame(connect).Sub(), 5);
}

// --help exits 0 without listening. The text is read after the exit, so the whole usage is already
// in the pipe.
TEST(DevsimProgram, HelpExplainsTheFaultPlan) {
  CDevsimProcess program({"--help"});
  EXPECT_EQ(program.WaitExit(kBoundMs), 0);
  // Reads until "--help" appears in the output or the stream ends.
  const std::string help = program.ReadUntil("--help", kBoundMs);
  for (const char* part : {"--fault KIND[:MATCH]", "no-reply", "duplicate", "@FIRST[+COUNT]", "--listen"})
    EXPECT_NE(help.find(part), std::string::npos) << part;
}

// The non-loopback address is a documentation one that no network routes;
// the program refuses it before it makes any socket.
TEST(DevsimProgram, RefusesBadArgumentsAndNonLoopbackAddresses) {
  // Each case gives the arguments, the expected exit status (1 for a refused address or unreadable
  // seed, 2 for usage errors) and text that stderr must contain.
  const struct {
    std::vector<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {{"--listen", "192.0.2.254:8899"}, 1, "non-loopback"},
      {{"--listen", "0.0.0.0:0"}, 1, "non-loopback"},
      {{"--listen", "0.0.0.0:0", "--allow-remote"}, 1, "KTV_LOOPBACK_ONLY"},
      {{"--listen", "127.0.0.1"}, 2, "usage"},
      {{"--listen", "127.0.0.1:port"}, 2, "usage"},
      {{"--frobnicate"}, 2, "usage"},
      {{"--listen", "127.0.0.1:0", "--seed", "/nonexistent/devsim.qjaa"}, 1, "cannot open"},
      {{"--listen", "127.0.0.1:0", "--fault", "silence"}, 2, "unknown fault"},
      {{"--listen", "127.0.0.1:0", "--fault", "no-reply:poll@0"}, 2, "bad occurrence"},
      {{"--listen", "127.0.0.1:0", "--fault"}, 2, "usage"},
  };
  for (const auto& c : cases) {
    CDevsimProcess program(c.args);
    ASSERT_TRUE(program.Started());
    // The failure message names the first two arguments so the failing case can be found.
    EXPECT_EQ(program.WaitExit(kBoundMs), c.status) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "");
    EXPECT_NE(program.Stderr().find(c.message), std::string::npos) << c.message;
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
