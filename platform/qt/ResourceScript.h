// The program's resource script: dialog templates, menus, the string table
// and image recipes, keyed by the program's resource ids. Its sources are
// the JSON files under res/ (each area of the program keeps its own); the
// build merges and checks them once (tools/rescompile) and embeds the
// result in its compiled form, which the program loads at start.
#pragma once

#include "ResourceTypes.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>
#include <string>

class QByteArray;
class QJsonArray;

class CResourceScript {
public:
  // The process-wide script, loaded from the embedded compiled script at
  // first use.
  static CResourceScript& Instance();
  // Where the build embeds the compiled script.
  static constexpr const char* kEmbeddedPath = ":/res/compiled/script.ktvr";

  const DialogTemplate* FindDialog(int id) const;
  const MenuTemplate* FindMenu(int id) const;
  const ImageRecipe* FindImage(int id) const;
  // The string of the table in the language asked; empty when unknown.
  std::string LoadString(int id, bool chinese) const;

  // Merges one JSON document (any of the four sections). Returns false and
  // fills `error` when the text is not a valid script; nothing is merged then.
  // Every key, section, look and state must be known; an id another file
  // already defined is refused unless the entry says "replaces": true.
  // `source` names the file in errors and in the templates it holds.
  bool MergeJson(const QByteArray& json, std::string* error = nullptr, const std::string& source = "");
  // Errors met while loading (empty when all was good).
  const std::string& LoadErrors() const;

  // The JSON files under `root` (":/res" for the program's own) in the order
  // they merge: the dialogs, menus, strings and images folders, each folder's
  // files by name.
  static std::vector<QString> SourceFiles(const QString& root);
  // Reads and merges JSON files one after another, as the build does. A bad
  // file merges nothing and is named, with the reason, in LoadErrors().
  // Sizes given in dialog units stay so: the script that loads the compiled
  // form converts them by its own fonts.
  void LoadSources(const std::vector<QString>& paths);
  // Everything merged so far, in its compiled form.
  std::vector<std::uint8_t> Compile() const;
  // Replaces the script with a compiled one. False, with the reason, when
  // the bytes are not one; the script is empty then.
  bool LoadCompiled(const std::uint8_t* data, std::size_t size, std::string* why);
  // Loads the compiled script the build embedded; any error is kept in
  // LoadErrors(). Instance() does this once.
  void LoadEmbedded();

  const ResourceTables& Tables() const;
  const std::map<int, DialogTemplate>& Dialogs() const { return Tables().dialogs; }
  const std::map<int, ImageRecipe>& Images() const { return m_tables.images; }

private:
  using EntryKey = ResourceTables::EntryKey;
  // What one file brings, read whole before any of it is merged.
  struct Pending {
    std::vector<DialogTemplate> dialogs;
    std::vector<int> dialogsInDialogUnits;
    std::vector<MenuTemplate> menus;
    std::vector<std::pair<int, std::pair<std::string, std::string>>> strings;
    std::vector<ImageRecipe> images;
    std::vector<std::pair<EntryKey, bool>> keys;  // each entry and whether it says it replaces
  };
  // Whether dialog units become pixels as a file is read (at run time) or
  // stay for the loading program to convert (at build time).
  enum class UnitsMode { Convert, Keep };

  bool MergeFile(const QByteArray& json, const std::string& file, UnitsMode units, std::string* why);
  static bool ParseJson(const QByteArray& json, const std::string& file, UnitsMode units, Pending* out,
                        std::string* why);
  bool MergePending(Pending& pending, const std::string& file, std::string* why);
  static bool ReadDialogs(const QJsonArray& array, const std::string& file, UnitsMode units, Pending* out,
                          std::string* why);
  static bool ReadMenus(const QJsonArray& array, Pending* out, std::string* why);
  static bool ReadStrings(const QJsonArray& array, Pending* out, std::string* why);
  static bool ReadImages(const QJsonArray& array, Pending* out, std::string* why);
  bool CheckReplacements(const Pending& pending, const std::string& file, std::string* why) const;
  // A compiled dialog kept in dialog units becomes pixels at its first use:
  // measuring its font needs the fonts, which a start may not need yet.
  void ConvertKeptDialogUnits(int id) const;
  void ConvertAllKeptDialogUnits() const;

  // Mutable for the conversions at first use (the only change a reader makes).
  mutable ResourceTables m_tables;
  mutable std::string m_loadErrors;
  mutable std::set<int> m_keptInDialogUnits;
};

// Style word from a JSON value: a number, or a list of names such as
// ["BS_AUTOCHECKBOX", "BS_RIGHT"]. Unknown names set `ok` to false.
UINT StyleFromNames(const std::vector<std::string>& names, bool* ok);
