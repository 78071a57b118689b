// The build's resource compiler: merges the resource script's JSON files
// with the program's own parsing and checking (CResourceScript) and writes
// the compiled script the program embeds. A file the program would refuse
// fails the build here, with the file and the reason.
#pragma once

#include <ostream>
#include <string>
#include <vector>

class CResourceCompiler {
public:
  // ktv_rescompile [--sources DIR] OUTPUT
  // DIR holds the dialogs, menus, strings and images folders (default
  // ":/res", the files embedded in the compiler). Returns 0 when OUTPUT
  // was written; otherwise 1 with the reasons on `err`, and no OUTPUT.
  static int Run(const std::vector<std::string>& args, std::ostream& err);
};
