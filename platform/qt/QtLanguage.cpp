/*
 * Switches Qt's widget texts and the default locale between Chinese and English while the program
 * runs. IsChinese keeps no flag: it looks for the program's translator among the application's
 * direct children by object name. Loading saves the current default locale, installs Qt's Chinese
 * translator when its file loads, and then always installs the program's own translator. Dropping
 * removes and deletes both translators and restores the saved locale.
 */
#include "QtLanguage.h"

#include "ProgramQtWords.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <optional>

namespace {

// The translators are the application's children: they go with it.
constexpr char kQtWords[] = "ktvQtWords";
constexpr char kProgramWords[] = "ktvProgramQtWords";

QString& ChosenFolder() {
  static QString folder;
  return folder;
}

// The locale in force before Chinese, given back with English.
std::optional<QLocale>& LocaleBefore() {
  static std::optional<QLocale> locale;
  return locale;
}

QLocale Chinese() { return QLocale(QLocale::Chinese, QLocale::China); }

QString TranslationsFolder() {
  return ChosenFolder().isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : ChosenFolder();
}

QTranslator* Installed(const char* name) {
  QCoreApplication* app = QCoreApplication::instance();
  return app ? app->findChild<QTranslator*>(QLatin1String(name), Qt::FindDirectChildrenOnly) : nullptr;
}

// The last translator installed is asked first: the program's words go in
// after Qt's.
void Load(QCoreApplication& app) {
  // The locale is saved only when none is held, so it stays the one from before Chinese until Drop
  // gives it back.
  if (!LocaleBefore()) LocaleBefore() = QLocale();
  QLocale::setDefault(Chinese());
  auto* qt = new QTranslator(&app);
  qt->setObjectName(QLatin1String(kQtWords));
  // If Qt's file is not found, its translator stays uninstalled, and Qt's texts stay English under
  // the Chinese locale.
  if (qt->load(Chinese(), QStringLiteral("qtbase"), QStringLiteral("_"), TranslationsFolder()))
    QCoreApplication::installTranslator(qt);
  auto* own = new CProgramQtWords(&app);
  own->setObjectName(QLatin1String(kProgramWords));
  QCoreApplication::installTranslator(own);
}

void Drop() {
  for (const char* name : {kProgramWords, kQtWords}) {
    if (QTranslator* translator = Installed(name)) {
      QCoreApplication::removeTranslator(translator);
      delete translator;
    }
  }
  if (LocaleBefore()) QLocale::setDefault(*LocaleBefore());
  LocaleBefore().reset();
}

}  // namespace

void CQtLanguage::Follow(bool chinese) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || chinese == IsChinese()) return;
  if (chinese) {
    Load(*app);
  } else {
    Drop();
  }
}

bool CQtLanguage::IsChinese() { return Installed(kProgramWords) != nullptr; }

void CQtLanguage::SetTranslationsFolder(const QString& folder) { ChosenFolder() = folder; }
