// ktv_rescompile: compiles the resource script at build time.
//
//   ktv_rescompile [--sources DIR] OUTPUT
#include "tools/rescompile/ResourceCompiler.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return CResourceCompiler::Run(args, std::cerr);
}
