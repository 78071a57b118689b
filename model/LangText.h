// The one way to pick a text by language. Each of the two texts carries its
// language in its type, so they cannot change places unseen: English given
// first, or a bare string, does not compile.
//
//   LangText(Zh("已连接设备"), En("Connected device"))              // the program's language
//   LangText(chinese, Zh(cn + "未改变"), En(en + " as it was"))  // the language given
#pragma once

#include <string>
#include <utility>

// A text in Chinese.
struct Zh {
  explicit Zh(std::string chinese) : text(std::move(chinese)) {}
  std::string text;
};

// A text in English.
struct En {
  explicit En(std::string english) : text(std::move(english)) {}
  std::string text;
};

// The text in Chinese when `chinese`, else in English.
std::string LangText(bool chinese, Zh zh, En en);
// The text in the program's language (g_bChinese).
std::string LangText(Zh zh, En en);

// A message box's caption in the program's language, as its display code:
// "Prompting" or "提示", "Warning" or "警告".
int LangPromptCode();
int LangWarningCode();
