/*
 * Runs the build-time resource compile from arguments to file. The arguments are parsed, the
 * source files under the sources folder are loaded into a CResourceScript, and the script is
 * compiled to bytes. Those bytes are read back through CCompiledScript and must give the same
 * tables as the script, and only then are they written through QSaveFile. Every failure writes a
 * reason to `err` and returns 1, after the old output has already been removed.
 */
#include "ResourceCompiler.h"

#include "platform/qt/CompiledScript.h"
#include "platform/qt/ResourceScript.h"

#include <QFile>
#include <QSaveFile>
#include <QString>

#include <cstdint>

namespace {

constexpr const char* kUsage = "usage: ktv_rescompile [--sources DIR] OUTPUT\n";

struct Arguments {
  QString sources = ":/res";
  QString output;
};

// The first argument that does not start with '-' becomes the output. A second such argument, any
// other flag, or a trailing --sources with no folder fails. For example "--sources dir out" is
// accepted, while "out extra" fails at "extra". A run with no output also fails.
bool ParseArguments(const std::vector<std::string>& args, Arguments* out) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--sources" && i + 1 < args.size()) {
      out->sources = QString::fromStdString(args[++i]);
    } else if (!args[i].empty() && args[i][0] != '-' && out->output.isEmpty()) {
      out->output = QString::fromStdString(args[i]);
    } else {
      return false;
    }
  }
  return !out->output.isEmpty();
}

// Written whole or not at all, so a failed build leaves no half script.
bool WriteFile(const QString& path, const std::vector<std::uint8_t>& bytes, std::string* why) {
  // QSaveFile only replaces `path` when commit() succeeds, and a short write counts as a failure
  // too.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) !=
          static_cast<qint64>(bytes.size()) ||
      !file.commit()) {
    *why = file.errorString().toStdString();
    return false;
  }
  return true;
}

}  // namespace

int CResourceCompiler::Run(const std::vector<std::string>& args, std::ostream& err) {
  Arguments arguments;
  if (!ParseArguments(args, &arguments)) {
    err << kUsage;
    return 1;
  }
  // The old output is removed before anything can fail, so every error return below leaves no
  // OUTPUT instead of a stale one.
  QFile::remove(arguments.output);
  const std::vector<QString> files = CResourceScript::SourceFiles(arguments.sources);
  if (files.empty()) {
    err << "ktv_rescompile: no resource files under " << arguments.sources.toStdString() << "\n";
    return 1;
  }
  CResourceScript script;
  script.LoadSources(files);
  if (!script.LoadErrors().empty()) {
    err << "ktv_rescompile: the resource script has errors:\n" << script.LoadErrors();
    return 1;
  }
  const std::vector<std::uint8_t> compiled = script.Compile();
  // What the program will read must be what was merged here.
  ResourceTables readBack;
  std::string why;
  // When Read succeeds but the tables differ, `why` stays empty and the message gets no ": reason"
  // suffix.
  if (!CCompiledScript::Read(compiled.data(), compiled.size(), &readBack, &why) || !(readBack == script.Tables())) {
    err << "ktv_rescompile: the compiled script does not read back as written" << (why.empty() ? "" : ": " + why)
        << "\n";
    return 1;
  }
  if (!WriteFile(arguments.output, compiled, &why)) {
    err << "ktv_rescompile: " << arguments.output.toStdString() << ": " << why << "\n";
    return 1;
  }
  return 0;
}
