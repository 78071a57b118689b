// Qt's own words in its widgets (a file dialog's sidebar and sizes, a
// field's menu) and the way numbers and dates are written follow the
// program's language: in Chinese, Qt's Chinese translations where the
// system has them (Debian's qt6-translations-l10n) and the Chinese locale;
// in English, Qt's own texts and the locale the program had before. Where
// the program says a word itself in Qt's place, its word stays
// (CProgramQtWords). Without Qt's translations Chinese runs on, Qt's texts
// in English.
#pragma once

#include <QString>

class CQtLanguage {
public:
  // Loads or drops the Chinese words and locale; nothing when they are
  // already as asked. Needs the application object.
  static void Follow(bool chinese);
  // Whether the Chinese words and locale are in force.
  static bool IsChinese();
  // Where Qt's translations are looked for; empty: Qt's own folder
  // (QLibraryInfo's TranslationsPath).
  static void SetTranslationsFolder(const QString& folder);
};
