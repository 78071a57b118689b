// The program's resource script, read from the embedded resources: every
// JSON file under :/res/dialogs, :/res/menus, :/res/strings and :/res/images
// is merged, so each area of the program keeps its own files. Ids are the
// program's resource ids.
#pragma once

#include "ResourceTypes.h"

#include <map>
#include <utility>
#include <vector>
#include <string>

class QByteArray;
class QJsonArray;

class CResourceScript {
public:
  // The process-wide script, loaded from the embedded resources at first use.
  static CResourceScript& Instance();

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
  // Errors met while loading the embedded files (empty when all were good).
  const std::string& LoadErrors() const { return m_loadErrors; }

  const std::map<int, DialogTemplate>& Dialogs() const { return m_dialogs; }
  const std::map<int, ImageRecipe>& Images() const { return m_images; }

private:
  // What one file brings, read whole before any of it is merged.
  using EntryKey = std::pair<std::string, int>;  // kind ("dialog", "menu", "string", "image"), id
  struct Pending {
    std::vector<DialogTemplate> dialogs;
    std::vector<MenuTemplate> menus;
    std::vector<std::pair<int, std::pair<std::string, std::string>>> strings;
    std::vector<ImageRecipe> images;
    std::vector<std::pair<EntryKey, bool>> keys;  // each entry and whether it says it replaces
  };
  // A file read and checked on its own; merged later, in file order.
  struct ParsedFile {
    std::string name;
    Pending pending;
    std::string error;  // empty when the file is good
  };
  void LoadEmbedded();
  static ParsedFile ParseEmbeddedFile(const QString& path);
  static bool ParseJson(const QByteArray& json, const std::string& file, Pending* out, std::string* why);
  bool MergePending(Pending& pending, const std::string& file, std::string* why);
  static bool ReadDialogs(const QJsonArray& array, const std::string& file, Pending* out, std::string* why);
  static bool ReadMenus(const QJsonArray& array, Pending* out, std::string* why);
  static bool ReadStrings(const QJsonArray& array, Pending* out, std::string* why);
  static bool ReadImages(const QJsonArray& array, Pending* out, std::string* why);
  bool CheckReplacements(const Pending& pending, const std::string& file, std::string* why) const;

  std::map<int, DialogTemplate> m_dialogs;
  std::map<int, MenuTemplate> m_menus;
  std::map<int, std::pair<std::string, std::string>> m_strings;
  std::map<int, ImageRecipe> m_images;
  std::map<EntryKey, std::string> m_sources;  // which file defined each entry
  std::string m_loadErrors;
};

// Style word from a JSON value: a number, or a list of names such as
// ["BS_AUTOCHECKBOX", "BS_RIGHT"]. Unknown names set `ok` to false.
UINT StyleFromNames(const std::vector<std::string>& names, bool* ok);
