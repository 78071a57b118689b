// The main of every suite program. The suites of one tests/<folder>/ are
// linked into one program; `--ktv_suite=<name>` runs only the tests written
// in tests/<folder>/test_<name>.cpp, so each file stays one ctest test with
// a process of its own. Any --gtest_filter given as well narrows that set.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kSuiteFlag = "--ktv_suite=";

// gtest's pattern rule: '*' any run of characters, '?' any one character.
bool MatchesPattern(std::string_view name, std::string_view pattern) {
  size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool MatchesAnyOf(std::string_view name, std::string_view patterns) {
  while (true) {
    const size_t colon = patterns.find(':');
    if (MatchesPattern(name, patterns.substr(0, colon))) return true;
    if (colon == std::string_view::npos) return false;
    patterns.remove_prefix(colon + 1);
  }
}

// A gtest filter: positive patterns, then after '-' the negative ones.
bool PassesFilter(const std::string& name, const std::string& filter) {
  const size_t dash = filter.find('-');
  const std::string_view all(filter);
  const std::string_view positive = all.substr(0, dash);
  if (!positive.empty() && !MatchesAnyOf(name, positive)) return false;
  return dash == std::string::npos || !MatchesAnyOf(name, all.substr(dash + 1));
}

bool IsFileOfSuite(std::string_view file, const std::string& suite) {
  const std::string wanted = "test_" + suite + ".cpp";
  if (!file.ends_with(wanted)) return false;
  return file.size() == wanted.size() || file[file.size() - wanted.size() - 1] == '/';
}

// Takes --ktv_suite=NAME out of the arguments; empty when it is not there.
std::string TakeSuiteArgument(int& argc, char** argv) {
  std::string suite;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]).starts_with(kSuiteFlag)) {
      suite = argv[i] + kSuiteFlag.size();
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  argv[argc] = nullptr;
  return suite;
}

// The exact names of the suite's tests that the user's filter lets through.
std::vector<std::string> TestsOfSuite(const std::string& suite, const std::string& userFilter) {
  std::vector<std::string> names;
  const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
  for (int s = 0; s < unit.total_test_suite_count(); ++s) {
    const testing::TestSuite& testSuite = *unit.GetTestSuite(s);
    for (int t = 0; t < testSuite.total_test_count(); ++t) {
      const testing::TestInfo& info = *testSuite.GetTestInfo(t);
      const std::string name = std::string(info.test_suite_name()) + "." + info.name();
      if (IsFileOfSuite(info.file(), suite) && PassesFilter(name, userFilter)) names.push_back(name);
    }
  }
  return names;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string suite = TakeSuiteArgument(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  if (!suite.empty()) {
    const std::vector<std::string> names = TestsOfSuite(suite, GTEST_FLAG_GET(filter));
    if (names.empty()) {
      // A misspelt suite would otherwise pass by running nothing.
      const bool narrowed = GTEST_FLAG_GET(filter) != "*";
      if (!narrowed) {
        std::fprintf(stderr, "no test is written in test_%s.cpp of this program\n", suite.c_str());
        return 1;
      }
    }
    std::string filter;
    for (const std::string& name : names) filter += (filter.empty() ? "" : ":") + name;
    // A filter that matches no name runs nothing, as an empty selection should.
    GTEST_FLAG_SET(filter, filter.empty() ? std::string("-*") : filter);
  }
  return RUN_ALL_TESTS();
}
