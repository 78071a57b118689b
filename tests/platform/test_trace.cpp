// The trace: levels filter, the sink replaces stderr, KTV_TRACE values parse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Trace.h"

namespace KTV_SUITE_ID {

namespace {

// One call as captured by the sink.
struct Line {
  TraceLevel level;
  std::string area;
  std::string text;
};

// Routes trace output into lines for each test. TearDown clears the sink and restores the level
// saved in SetUp, so no test leaks its settings into the next.
class TraceTest : public ::testing::Test {
protected:
  void SetUp() override {
    saved = GetTraceLevel();
    SetTraceSink([this](TraceLevel level, const std::string& area, const std::string& text) {
      lines.push_back({level, area, text});
    });
  }
  void TearDown() override {
    SetTraceSink(nullptr);
    SetTraceLevel(saved);
  }
  TraceLevel saved = TraceLevel::Warning;
  std::vector<Line> lines;
};

TEST_F(TraceTest, OnlyLevelsUpToTheChosenOneAreWritten) {
  const TraceLevel all[] = {TraceLevel::Error, TraceLevel::Warning, TraceLevel::Info, TraceLevel::Debug};
  for (TraceLevel chosen : all) {
    SCOPED_TRACE(TraceLevelName(chosen));
    // For each chosen level, every level is traced once with its own name as text. Only the levels
    // at or below the chosen one, with Error lowest, must reach the sink, in call order; for
    // example, choosing Info yields error, warning, info.
    lines.clear();
    SetTraceLevel(chosen);
    for (TraceLevel level : all) Trace(level, "link", TraceLevelName(level));
    std::vector<std::string> written;
    for (const Line& line : lines) written.push_back(line.text);
    std::vector<std::string> expected;
    for (TraceLevel level : all)
      if (level <= chosen) expected.push_back(TraceLevelName(level));
    EXPECT_EQ(written, expected);
    // TraceEnabled must agree with the same ordering.
    EXPECT_EQ(TraceEnabled(TraceLevel::Info), chosen >= TraceLevel::Info);
  }
}

TEST_F(TraceTest, SinkGetsLevelAreaAndText) {
  SetTraceLevel(TraceLevel::Info);
  Trace(TraceLevel::Info, "net", "link lost: reset by peer");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, TraceLevel::Info);
  EXPECT_EQ(lines[0].area, "net");
  EXPECT_EQ(lines[0].text, "link lost: reset by peer");
}

TEST(TraceLevels, EnvironmentValuesParseAndAnythingElseKeepsTheFallback) {
  const struct {
    const char* text;
    TraceLevel expected;
  } cases[] = {{"error", TraceLevel::Error},     {"warning", TraceLevel::Warning}, {"info", TraceLevel::Info},
               {"debug", TraceLevel::Debug},     {"DEBUG", TraceLevel::Warning},   {"", TraceLevel::Warning},
               {"verbose", TraceLevel::Warning}, {nullptr, TraceLevel::Warning}};
  for (const auto& c : cases) {
    // A null text gets a label of its own instead of being streamed.
    SCOPED_TRACE(c.text ? c.text : "(unset)");
    EXPECT_EQ(ParseTraceLevel(c.text, TraceLevel::Warning), c.expected);
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
