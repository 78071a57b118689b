// The build's resource compiler: the program's own JSON files compile to the
// very script the build embedded, and a file the program would refuse fails
// the compile with the file and the reason, leaving no script behind.
#include "support/PlatformTempDir.h"
#include "support/QtResourceTables.h"

#include "platform/qt/CompiledScript.h"
#include "platform/qt/ResourceScript.h"
#include "tools/rescompile/ResourceCompiler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

// The whole file is read as raw bytes. A missing or unreadable file yields an empty vector, which
// the callers' size or comparison checks then reject.
std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ResourceCompiler, TheProgramsFilesCompileToTheEmbeddedScript) {
  CPlatformTempDir dir;
  std::ostringstream err;
  // Given only an output path, the compiler reads the program's own resource files, and success
  // means exit code 0 and nothing written to err.
  ASSERT_EQ(CResourceCompiler::Run({dir.File("script.ktvr")}, err), 0) << err.str();
  EXPECT_EQ(err.str(), "");
  const std::vector<std::uint8_t> compiled = ReadBytes(dir.File("script.ktvr"));
  ASSERT_FALSE(compiled.empty());
  // Equal bytes show both that the compile is repeatable and that the build embedded the script
  // these sources produce now.
  EXPECT_TRUE(compiled == EmbeddedCompiledScript()) << "the build's script is current and made the same way each time";
}

TEST(ResourceCompiler, AFolderOfGoodFilesCompilesToWhatTheyMerge) {
  CPlatformTempDir dir;
  WriteResourceFiles(dir.File("res"), ResourceSampleFiles());
  std::ostringstream err;
  // The arguments are --sources with a folder, followed by the output path.
  ASSERT_EQ(CResourceCompiler::Run({"--sources", dir.File("res"), dir.File("out.ktvr")}, err), 0) << err.str();
  const std::vector<std::uint8_t> compiled = ReadBytes(dir.File("out.ktvr"));
  ResourceTables read;
  std::string why;
  // The compiled bytes are decoded back into tables and compared with what CResourceScript merges
  // from the same folder. An empty difference string means the tables match.
  ASSERT_TRUE(CCompiledScript::Read(compiled.data(), compiled.size(), &read, &why)) << why;
  CResourceScript merged;
  merged.LoadSources(CResourceScript::SourceFiles(QString::fromStdString(dir.File("res"))));
  EXPECT_EQ(ResourceTablesDifference(read, merged.Tables()), "");
  // Each dialog keeps the path of the file it came from, here the sample's dialogs/a.json for
  // dialog 190.
  EXPECT_EQ(read.dialogs.at(190).source, dir.File("res/dialogs/a.json"));
}

// Each bad file added to the good sample: the compile fails naming the file
// and what is wrong, and the script of an earlier build is gone.
TEST(ResourceCompiler, AFileTheProgramWouldRefuseFailsTheCompileWithTheFileAndReason) {
  // Each case gives a path relative to the folder, that file's contents, and a fragment the error
  // must contain. The string case clashes with an id the sample already defines, and the menus
  // case is cut-off JSON.
  const struct {
    const char* file;
    const char* json;
    const char* mentions;
  } cases[] = {
      {"dialogs/z.json", R"({"dialogs": [{"id": 5, "name": "X", "size": [10, 10], "hiden": true}]})",
       "dialog 5 (X): unknown key \"hiden\""},
      {"images/z.json", R"({"images": [{"id": 3, "look": "button", "state": "unchecked", "size": [4, 4]}]})",
       "look \"button\" has no state \"unchecked\""},
      {"strings/z.json", R"({"strings": [{"id": 61000, "en": "Again"}]})", "string 61000 is already defined by"},
      {"menus/z.json", R"({"menus": [{"id": 9, "items": [)", "not a JSON object"},
      {"dialogs/z.json", R"({"dialogs": [{"id": 5, "name": "X", "size": [10, 10], "controls": {"id": 1}}]})",
       "dialog 5 (X): \"controls\" must be an array"},
      {"dialogs/z.json", R"({"dialogs": [{"id": 5, "name": "X", "size": [10, 10], "controls": [
         {"id": 1, "class": "Static", "rect": [8, 8, 4, 4]}]}]})",
       "dialog 5 (X): control 1 lies outside the dialog (10 x 10)"},
  };
  for (const auto& c : cases) {
    CPlatformTempDir dir;
    WriteResourceFiles(dir.File("res"), ResourceSampleFiles());
    // The bad file is written after the good sample into the same folder, so it is merged
    // alongside the sample files.
    WriteResourceFiles(dir.File("res"), {{c.file, c.json}});
    // A leftover output stands for an earlier build's script; a failed compile must remove it.
    std::ofstream(dir.File("out.ktvr")) << "an earlier build's script";
    std::ostringstream err;
    EXPECT_EQ(CResourceCompiler::Run({"--sources", dir.File("res"), dir.File("out.ktvr")}, err), 1) << c.file;
    // The error names the file by its full path followed by ": ", before the reason.
    EXPECT_NE(err.str().find(dir.File("res/") + c.file + ": "), std::string::npos) << err.str();
    EXPECT_NE(err.str().find(c.mentions), std::string::npos) << err.str();
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.ktvr"))) << c.file;
  }
}

TEST(ResourceCompiler, NoSourcesOrNoOutputIsAnError) {
  CPlatformTempDir dir;
  const struct {
    std::vector<std::string> args;
    const char* mentions;
  } cases[] = {
      {{}, "usage: ktv_rescompile"},
      {{"--sources"}, "usage: ktv_rescompile"},
      {{"a.ktvr", "b.ktvr"}, "usage: ktv_rescompile"},
      {{"--sources", dir.Path(), dir.File("out.ktvr")}, "no resource files under"},
  };
  // Missing arguments, a lone --sources, two outputs, and a folder with no resource files each end
  // with exit code 1.
  for (const auto& c : cases) {
    std::ostringstream err;
    EXPECT_EQ(CResourceCompiler::Run(c.args, err), 1);
    EXPECT_NE(err.str().find(c.mentions), std::string::npos) << err.str();
  }
  // The empty temp folder holds no resource files, so no output is ever written.
  EXPECT_FALSE(std::filesystem::exists(dir.File("out.ktvr")));
}

}  // namespace

}  // namespace KTV_SUITE_ID
