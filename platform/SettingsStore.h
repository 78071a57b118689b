// Per-user settings in place of the registry's HKCU branch. Keys and value
// names are the registry paths the callers use ("Software\\MQ-T3_1.exe\\PC_File",
// "File_Path"); like the registry they match without regard to ASCII case.
// Everything lives in one file: $KTV_SETTINGS_FILE when set, else
// $XDG_CONFIG_HOME/ktv-editor/settings.ini (XDG_CONFIG_HOME defaults to
// ~/.config). Every write takes an exclusive lock, re-reads the file, applies
// its change and replaces the file atomically, so concurrent writers (threads
// or processes) lose nothing and a crash mid-write leaves the old file whole.
#pragma once

#include <optional>
#include <string>
#include <vector>

class CSettingsStore {
public:
  // The store at DefaultFilePath() as the environment gives it now.
  CSettingsStore();
  explicit CSettingsStore(std::string filePath);

  static std::string DefaultFilePath();
  const std::string& FilePath() const { return m_filePath; }

  // Absent value, or a value of the other type: nullopt / the default.
  std::optional<std::string> GetString(const std::string& key, const std::string& name) const;
  std::string GetString(const std::string& key, const std::string& name, const std::string& fallback) const;
  std::optional<int> GetInt(const std::string& key, const std::string& name) const;
  int GetInt(const std::string& key, const std::string& name, int fallback) const;

  // False when the file could not be written (the reason in LastError()).
  bool SetString(const std::string& key, const std::string& name, const std::string& value);
  bool SetInt(const std::string& key, const std::string& name, int value);
  // True when the value is gone afterwards (also when it never existed).
  bool DeleteValue(const std::string& key, const std::string& name);
  // Removes `key` with every value under it (true also when it was absent).
  bool DeleteKey(const std::string& key);
  // Whether `key` is there (made by a write under it, gone with DeleteKey).
  bool HasKey(const std::string& key) const;
  // Names of the values under `key`, in the order they were first written.
  std::vector<std::string> ValueNames(const std::string& key) const;

  const std::string& LastError() const { return m_lastError; }

private:
  std::string m_filePath;
  std::string m_lastError;
};
