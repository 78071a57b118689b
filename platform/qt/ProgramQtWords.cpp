/*
 * Answers Qt's text lookups from a fixed table of Qt texts and their Chinese, matched on both
 * context and source text.
 */
#include "ProgramQtWords.h"

#include <cstring>

namespace {

struct ProgramWord {
  const char* context;
  const char* qtText;
  const char* chinese;
};

constexpr ProgramWord kWords[] = {
    {"QFileDialog", "&Open", "打开(&O)"},
};

}  // namespace

QString CProgramQtWords::translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                                   int /*n*/) const {
  if (!context || !sourceText) return QString();
  for (const ProgramWord& word : kWords)
    if (std::strcmp(context, word.context) == 0 && std::strcmp(sourceText, word.qtText) == 0)
      return QString::fromUtf8(word.chinese);
  // A miss returns an empty string, so Qt goes on to ask the next translator.
  return QString();
}
