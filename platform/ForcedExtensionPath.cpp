/*
 * Builds a path ending in a required extension, comparing the existing extension
 * case-insensitively for ASCII letters only.
 */
#include "ForcedExtensionPath.h"

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

std::string::size_type FileNameStart(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

}  // namespace

std::string ForcedExtensionPath(const std::string& path, const std::string& extension) {
  if (extension.empty()) return path;
  const auto dot = path.find_last_of('.');
  // A dot before the last slash belongs to a folder; for example "dir.v2/Live" with "txt" ends as
  // "dir.v2/Live.txt".
  if (dot != std::string::npos && dot >= FileNameStart(path)) {
    if (EqualNoCase(path.substr(dot + 1), extension)) return path;
    // For example "Live." with "txt" becomes "Live.txt", not "Live..txt".
    if (dot + 1 == path.size()) return path + extension;
  }
  return path + "." + extension;
}
