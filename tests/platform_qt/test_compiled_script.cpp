// The compiled resource script: it reads back to exactly the script merged
// from the JSON sources, and a blob cut short, damaged, of another version
// or claiming what its bytes cannot hold is refused with a reason, or (a
// changed text, a changed number) still reads as a script that keeps every
// rule; never read past its end.
#include "support/PlatformFuzzSeeds.h"
#include "support/PlatformTempDir.h"
#include "support/QtResourceTables.h"
#include "support/QtTestApp.h"

#include "platform/qt/CompiledScript.h"
#include "platform/qt/ResourceScript.h"

#include <QFile>

#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

using Bytes = std::vector<std::uint8_t>;

class CompiledScript : public QtFixture {
protected:
  // The sample script merged as the build merges it (dialog units kept).
  CResourceScript Built() {
    WriteResourceFiles(m_dir.Path(), ResourceSampleFiles());
    CResourceScript script;
    script.LoadSources(CResourceScript::SourceFiles(QString::fromStdString(m_dir.Path())));
    EXPECT_EQ(script.LoadErrors(), "");
    return script;
  }

  CPlatformTempDir m_dir;
};

// Read refuses with a reason and leaves nothing, or gives tables that keep
// every rule and write back to the very same bytes.
void ExpectRefusedOrSound(const Bytes& blob, const std::string& what) {
  ResourceTables tables;
  tables.strings[1] = {"left", "over"};
  std::string why;
  if (!CCompiledScript::Read(blob.data(), blob.size(), &tables, &why)) {
    EXPECT_FALSE(why.empty()) << what;
    EXPECT_TRUE(tables == ResourceTables{}) << what << ": a refused blob leaves no tables";
    return;
  }
  EXPECT_EQ(ResourceTablesFault(tables), "") << what;
  EXPECT_TRUE(CCompiledScript::Write(tables) == blob) << what;
}

TEST_F(CompiledScript, ReadsBackEveryFieldOfEveryEntryAndWritesTheSameBytesAgain) {
  const CResourceScript built = Built();
  const ResourceTables& tables = built.Tables();
  // The sample has every kind of entry, so nothing below passes on empty tables.
  ASSERT_EQ(tables.dialogs.size(), 2u);
  ASSERT_EQ(tables.dialogsInDialogUnits, std::set<int>{104});
  ASSERT_EQ(tables.menus.at(112).items.at(0).items.at(2).items.at(0).textZh, "深");
  ASSERT_EQ(tables.images.size(), 7u);
  ASSERT_EQ(tables.sources.at({"image", 9930}), m_dir.File("images/b.json"));
  ASSERT_EQ(tables.dialogs.at(190).source, m_dir.File("dialogs/a.json"));

  const Bytes blob = built.Compile();
  ResourceTables read;
  std::string why;
  ASSERT_TRUE(CCompiledScript::Read(blob.data(), blob.size(), &read, &why)) << why;
  EXPECT_EQ(ResourceTablesDifference(read, tables), "");
  EXPECT_TRUE(read == tables);
  EXPECT_TRUE(CCompiledScript::Write(read) == blob);
  EXPECT_TRUE(CCompiledScript::Write(ResourceTables(tables)) == blob) << "the same tables give the same bytes";
}

// Dialog units stay in the compiled script and become pixels by the fonts of
// the program that loads it, exactly as reading the JSON there would make them.
TEST_F(CompiledScript, LoadingConvertsDialogUnitsAsReadingTheSourcesWould) {
  const Bytes blob = Built().Compile();
  CResourceScript loaded;
  std::string why;
  ASSERT_TRUE(loaded.LoadCompiled(blob.data(), blob.size(), &why)) << why;
  EXPECT_EQ(loaded.LoadErrors(), "");

  CResourceScript parsed;
  for (const QString& path : CResourceScript::SourceFiles(QString::fromStdString(m_dir.Path()))) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    std::string error;
    ASSERT_TRUE(parsed.MergeJson(file.readAll(), &error, path.toStdString())) << error;
  }
  EXPECT_EQ(ResourceTablesDifference(loaded.Tables(), parsed.Tables()), "");
  EXPECT_NE(loaded.FindDialog(104)->size, QSize(191, 50)) << "pixels, not dialog units";
  EXPECT_EQ(loaded.LoadString(61000, true), "提示");
  EXPECT_EQ(loaded.LoadString(61001, true), "Only English");
}

TEST_F(CompiledScript, EveryCutIsRefusedWithAReason) {
  const Bytes blob = Built().Compile();
  for (std::size_t size = 0; size < blob.size(); ++size) {
    ExpectRefusedOrSound(Bytes(blob.begin(), blob.begin() + static_cast<std::ptrdiff_t>(size)),
                         "cut to " + std::to_string(size));
    ResourceTables tables;
    ASSERT_FALSE(CCompiledScript::Read(blob.data(), size, &tables, nullptr)) << size;
  }
}

// Each byte of the sample set to each of a few values: a changed text or
// number may still read, anything else is refused.
TEST_F(CompiledScript, EveryChangedByteIsRefusedOrReadsAsASoundScript) {
  const Bytes blob = Built().Compile();
  int refused = 0;
  for (std::size_t at = 0; at < blob.size(); ++at) {
    for (std::uint8_t value : {0x00, 0x01, 0x7f, 0x80, 0xff, static_cast<int>(blob[at] ^ 0x01)}) {
      if (value == blob[at]) continue;
      Bytes changed = blob;
      changed[at] = value;
      ExpectRefusedOrSound(changed, "byte " + std::to_string(at) + " set to " + std::to_string(value));
      ResourceTables tables;
      refused += CCompiledScript::Read(changed.data(), changed.size(), &tables, nullptr) ? 0 : 1;
    }
  }
  EXPECT_GT(refused, 0);
}

// The program's own script, larger: cuts and changes spread over all of it.
TEST_F(CompiledScript, TheProgramsScriptCutOrChangedAnywhereIsRefusedOrSound) {
  const Bytes blob = EmbeddedCompiledScript();
  ASSERT_GT(blob.size(), 1000u);
  ExpectRefusedOrSound(blob, "as built");
  constexpr std::size_t kStride = 97;  // a prime, so every field's offset is reached in turn
  for (std::size_t at = 0; at < blob.size(); at += kStride) {
    ResourceTables tables;
    std::string why;
    EXPECT_FALSE(CCompiledScript::Read(blob.data(), at, &tables, &why)) << at;
    EXPECT_FALSE(why.empty());
    for (std::uint8_t value : {0x00, 0xff}) {
      Bytes changed = blob;
      changed[at] = value;
      ExpectRefusedOrSound(changed, "byte " + std::to_string(at) + " set to " + std::to_string(value));
    }
  }
}

// Pieces of hand-made blobs.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
Bytes Words(std::initializer_list<std::uint32_t> words) {
  Bytes b;
  for (std::uint32_t w : words) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
  }
  return b;
}
Bytes Header(std::uint32_t version) { return Bytes{'K', 'T', 'V', 'R'} + Words({version}); }
Bytes Text(const std::string& text) {
  return Words({static_cast<std::uint32_t>(text.size())}) + Bytes(text.begin(), text.end());
}
// Empty dialog, menu, string, image and source tables.
Bytes EmptyTables() { return Words({0, 0, 0, 0, 0}); }

// A menu whose items nest `depth` lists deep.
ResourceTables MenuOfDepth(int depth) {
  ResourceTables t;
  t.menus[5].id = 5;
  std::vector<MenuItemTemplate>* items = &t.menus[5].items;
  for (int d = 1; d <= depth; ++d) items = &items->emplace_back().items;
  t.sources[{"menu", 5}] = "m.json";
  return t;
}

TEST_F(CompiledScript, AnotherVersionAnotherFileOrImpossibleCountsAreRefused) {
  const std::uint32_t v = CCompiledScript::kVersion;
  Bytes otherMagic = Header(v) + Words({0}) + EmptyTables();
  otherMagic[0] = 'X';
  const struct {
    const char* what;
    Bytes blob;
    std::string mentions;
  } cases[] = {
      {"nothing", {}, "not a compiled script"},
      {"another file", otherMagic, "not a compiled script"},
      {"another version", Header(v + 1) + Words({0}) + EmptyTables(),
       "version " + std::to_string(v + 1) + ", not " + std::to_string(v)},
      {"version 0", Header(0) + Words({0}) + EmptyTables(), "version 0"},
      {"a file count past the end", Header(v) + Words({0xffffffff}), "count of 4294967295"},
      {"a dialog count past the end", Header(v) + Words({0, 0x10000000, 0, 0, 0, 0}), "count of 268435456"},
      {"a text past the end", Header(v) + Words({1, 0xfffffff0}), "text longer than the bytes left"},
      {"a file index past the table",
       Header(v) + Words({1}) + Text("f") + Words({0, 0, 0, 0, 1}) + Bytes{2} + Words({7, 1}),
       "file index past the file table"},
      {"a file no entry names", Header(v) + Words({1}) + Text("f") + EmptyTables(), "a file that no entry names"},
      {"files out of order", Header(v) + Words({2}) + Text("g") + Text("f") + EmptyTables(), "file names out of order"},
      {"an unknown entry kind", Header(v) + Words({1}) + Text("f") + Words({0, 0, 0, 0, 1}) + Bytes{4} + Words({7, 0}),
       "unknown entry kind"},
      {"bytes after the end", Header(v) + Words({0}) + EmptyTables() + Bytes{0}, "bytes after the end"},
      {"menus nested too deep", CCompiledScript::Write(MenuOfDepth(CCompiledScript::kMaxMenuDepth + 1)),
       "menus nested too deep"},
  };
  for (const auto& c : cases) {
    ResourceTables tables;
    std::string why;
    EXPECT_FALSE(CCompiledScript::Read(c.blob.data(), c.blob.size(), &tables, &why)) << c.what;
    EXPECT_NE(why.find(c.mentions), std::string::npos) << c.what << ": " << why;
    EXPECT_NE(why.find("at byte"), std::string::npos) << c.what << ": " << why;
  }
  ResourceTables tables;
  const Bytes empty = Header(v) + Words({0}) + EmptyTables();
  EXPECT_TRUE(CCompiledScript::Read(empty.data(), empty.size(), &tables, nullptr)) << "an empty script is a script";
  const Bytes deep = CCompiledScript::Write(MenuOfDepth(CCompiledScript::kMaxMenuDepth));
  EXPECT_TRUE(CCompiledScript::Read(deep.data(), deep.size(), &tables, nullptr)) << "menus as deep as allowed";
}

TEST_F(CompiledScript, ARefusedEmbeddedScriptIsNamedInTheLoadErrors) {
  CResourceScript script;
  std::string why;
  const Bytes blob = Header(CCompiledScript::kVersion + 1) + Words({0}) + EmptyTables();
  EXPECT_FALSE(script.LoadCompiled(blob.data(), blob.size(), &why));
  EXPECT_NE(why.find("version"), std::string::npos) << why;
  CResourceScript embedded;
  embedded.LoadEmbedded();
  EXPECT_EQ(embedded.LoadErrors(), "");
  EXPECT_FALSE(embedded.Dialogs().empty());
}

// Seeds of fuzz_compiled_script: the sample script and the program's own.
TEST_F(CompiledScript, FuzzSeedsAreWrittenWhenAsked) {
  const auto folder = FuzzSeedFolder("fuzz_compiled_script");
  if (!folder) GTEST_SKIP() << "KTV_FUZZ_SEEDS not set";
  EXPECT_TRUE(WriteFuzzSeed(*folder, "sample", Built().Compile()));
  EXPECT_TRUE(WriteFuzzSeed(*folder, "program", EmbeddedCompiledScript()));
}

}  // namespace

}  // namespace KTV_SUITE_ID
