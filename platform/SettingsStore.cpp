/*
 * Keeps settings in a text file of bracketed section keys, each followed by lines of the form
 * name=kind:value with backslash escapes, where kind s is a string and i an integer. Every read
 * loads and parses the whole file into a Document of sections and entries and searches it by ASCII
 * case-insensitive name. Every write goes through Update, which takes a lock file, removes
 * temporaries left by dead writers, re-reads the file, applies the change and writes the result
 * beside the file before renaming it over. Lines that do not parse are kept as raw entries and
 * written back unchanged.
 */
#include "SettingsStore.h"

#include "FileLock.h"
#include "KnownFolders.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <unistd.h>

namespace {

// One value: 's' string, 'i' integer, or 'r' a line we could not read, kept
// as it was so a rewrite never drops it.
struct Entry {
  std::string name;
  char kind = 's';
  std::string value;
};

struct Section {
  std::string key;
  std::vector<Entry> entries;
};

using Document = std::vector<Section>;

// Folds only A to Z, so bytes outside ASCII must match exactly.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

// Escapes the separators and control characters, so a written line parses back to the same name
// and value; for example "a=b" becomes "a\=b" and byte 0x01 becomes "\x01".
std::string Escape(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '=':
      case '[':
      case ']':
      case '#':
      case ';':
        out += '\\';
        out += static_cast<char>(c);
        break;
      default:
        // This branch also catches DEL (0x7F).
        if (c < 0x20 || c == 0x7F) {
          out += "\\x";
          out += hex[c >> 4];
          out += hex[c & 0xF];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Unescapes text[from, stop) where stop is the first unescaped `terminator`
// (or the end when terminator is 0). Returns false on a broken escape.
bool Unescape(const std::string& text, size_t from, char terminator, std::string& out, size_t& stop) {
  out.clear();
  size_t i = from;
  while (i < text.size()) {
    char c = text[i];
    // A terminator inside an escape, such as "\]", is consumed in the escape branch below and does
    // not end the scan.
    if (terminator && c == terminator) break;
    if (c != '\\') {
      out += c;
      ++i;
      continue;
    }
    // A lone backslash at the end fails the parse, so the caller keeps the line raw.
    if (i + 1 >= text.size()) return false;
    char e = text[i + 1];
    i += 2;
    switch (e) {
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'x': {
        if (i + 2 > text.size()) return false;
        int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        break;
      }
      // Any other escaped character stands for itself, which is how the escapes for backslash,
      // '=', '[', ']', '#' and ';' decode.
      default: out += e;
    }
  }
  // stop is set only on success; when the terminator never appears it is the end of the text.
  stop = i;
  return true;
}

std::optional<int> ParseInt(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // Rejects empty text, trailing characters as in "12a", and values out of int range; from_chars
  // also refuses a leading '+' or spaces.
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

Entry ParseEntry(const std::string& line) {
  Entry entry;
  size_t stop = 0;
  // Requires an unescaped '=' followed by the kind letter s or i and a colon; for example
  // "Size=i:42" gives name Size, kind i and value "42". stop < line.size() confirms that '=' was
  // found.
  if (Unescape(line, 0, '=', entry.name, stop) && stop < line.size() && line.size() >= stop + 3 &&
      (line[stop + 1] == 's' || line[stop + 1] == 'i') && line[stop + 2] == ':') {
    std::string value;
    size_t end = 0;
    if (Unescape(line, stop + 3, 0, value, end)) {
      entry.kind = line[stop + 1];
      entry.value = value;
      // An integer entry whose value does not parse falls through, and the whole line becomes a
      // raw entry.
      if (entry.kind == 's' || ParseInt(value)) return entry;
    }
  }
  // A raw entry holds the line in both name and value; FindEntry and ValueNames skip raw entries
  // by kind, so that name is never matched.
  return Entry{line, 'r', line};
}

Document Parse(const std::string& content) {
  Document doc;
  std::istringstream in(content);
  std::string line;
  Section* current = nullptr;
  Section orphans;  // lines before any section, kept as they are
  while (std::getline(in, line)) {
    // Blank and comment lines are not kept, so Serialize writes only its own header comment.
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line[0] == '[') {
      std::string key;
      size_t stop = 0;
      // A header must end at its closing bracket; a line such as "[A] x" falls through and is
      // stored as a raw entry of the current section.
      if (Unescape(line, 1, ']', key, stop) && stop == line.size() - 1) {
        doc.push_back(Section{key, {}});
        current = &doc.back();
        continue;
      }
    }
    (current ? current : &orphans)->entries.push_back(ParseEntry(line));
  }
  // Lines before the first header go into an empty-keyed section placed first, which Serialize
  // writes without a header.
  if (!orphans.entries.empty()) doc.insert(doc.begin(), std::move(orphans));
  return doc;
}

std::string Serialize(const Document& doc) {
  std::string out = "# ktv-editor settings\n";
  for (const Section& section : doc) {
    // Sections with no entries are not written, so a key left with no values disappears from the
    // file at the next write.
    if (section.entries.empty()) continue;
    // Only an empty-keyed section at the front is written without a header; an empty key anywhere
    // else gets "[]".
    if (!section.key.empty() || &section != &doc.front()) out += "[" + Escape(section.key) + "]\n";
    for (const Entry& entry : section.entries) {
      if (entry.kind == 'r')
        out += entry.value;
      else
        out += Escape(entry.name) + "=" + entry.kind + ":" + Escape(entry.value);
      out += '\n';
    }
  }
  return out;
}

// The first matching section wins; later headers with the same key are not searched.
Section* FindSection(Document& doc, const std::string& key) {
  for (Section& section : doc)
    if (SameName(section.key, key)) return &section;
  return nullptr;
}

Entry* FindEntry(Section* section, const std::string& name) {
  if (!section) return nullptr;
  for (Entry& entry : section->entries)
    if (entry.kind != 'r' && SameName(entry.name, name)) return &entry;
  return nullptr;
}

bool ReadFile(const std::string& path, std::string& content) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  content = buffer.str();
  return true;
}

Document Load(const std::string& path) {
  std::string content;
  // A missing or unreadable file reads as empty, so every getter returns nullopt.
  if (!ReadFile(path, content)) return {};
  return Parse(content);
}

bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A partial write continues from where it stopped.
    done += static_cast<size_t>(n);
  }
  return true;
}

void SyncFolder(const std::filesystem::path& folder) {
  // A bare file name has an empty parent, so the current folder is synced.
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// Writes `content` beside `path` and renames it over it, so readers see the
// old file or the new one and never a part of either.
bool ReplaceFile(const std::string& path, const std::string& content, std::string& error) {
  // The pid plus a per-process counter makes the temporary name unique across threads and
  // processes, for example "settings.ini.tmp.4242.0"; RemoveStaleTemporaries reads the pid back
  // from this form.
  static std::atomic<unsigned> counter{0};
  const std::string temp = path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = "cannot create " + temp + ": " + std::strerror(errno);
    return false;
  }
  // fsync before the rename, so the new contents are on disk before the name points to them.
  bool ok = WriteAll(fd, content) && ::fsync(fd) == 0;
  int savedErrno = errno;
  ok = (::close(fd) == 0) && ok;
  if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
    if (ok) savedErrno = errno;
    error = "cannot write " + path + ": " + std::strerror(savedErrno);
    ::unlink(temp.c_str());
    return false;
  }
  // Syncs the folder so the rename itself is on disk.
  SyncFolder(std::filesystem::path(path).parent_path());
  return true;
}

// Removes temporary files that writers killed mid-write left behind. Runs
// under the writers' lock, so no live writer's file is touched: a name's pid
// must be gone for it to go.
void RemoveStaleTemporaries(const std::string& path) {
  const std::filesystem::path file(path);
  const std::string prefix = file.filename().string() + ".tmp.";
  std::error_code ec;
  const auto folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string rest = name.substr(prefix.size());
    int pid = 0;
    auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
    // Needs digits and then '.', so "settings.ini.tmp.4242.7" gives pid 4242; other names are
    // skipped.
    if (error != std::errc() || end == rest.data() || *end != '.' || pid <= 0) continue;
    // Signal 0 only probes: ESRCH means no such process, while EPERM means the process exists, so
    // its file stays. Files named with this process's own pid are left alone.
    if (pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH) std::filesystem::remove(entry.path(), ec);
  }
}

}  // namespace

CSettingsStore::CSettingsStore() : m_filePath(DefaultFilePath()) {}

CSettingsStore::CSettingsStore(std::string filePath) : m_filePath(std::move(filePath)) {}

std::string CSettingsStore::DefaultFilePath() {
  // A non-empty environment value overrides the default path.
  if (const char* file = std::getenv("KTV_SETTINGS_FILE"); file && *file) return file;
  return ConfigFolder() + "/ktv-editor/settings.ini";
}

std::optional<std::string> CSettingsStore::GetString(const std::string& key, const std::string& name) const {
  Document doc = Load(m_filePath);
  const Entry* entry = FindEntry(FindSection(doc, key), name);
  // A value stored under the other kind reads as absent.
  if (!entry || entry->kind != 's') return std::nullopt;
  return entry->value;
}

std::string CSettingsStore::GetString(const std::string& key, const std::string& name,
                                      const std::string& fallback) const {
  return GetString(key, name).value_or(fallback);
}

std::optional<int> CSettingsStore::GetInt(const std::string& key, const std::string& name) const {
  Document doc = Load(m_filePath);
  const Entry* entry = FindEntry(FindSection(doc, key), name);
  if (!entry || entry->kind != 'i') return std::nullopt;
  return ParseInt(entry->value);
}

int CSettingsStore::GetInt(const std::string& key, const std::string& name, int fallback) const {
  return GetInt(key, name).value_or(fallback);
}

bool CSettingsStore::HasKey(const std::string& key) const {
  Document doc = Load(m_filePath);
  return FindSection(doc, key) != nullptr;
}

std::vector<std::string> CSettingsStore::ValueNames(const std::string& key) const {
  Document doc = Load(m_filePath);
  std::vector<std::string> names;
  if (Section* section = FindSection(doc, key))
    for (const Entry& entry : section->entries)
      if (entry.kind != 'r') names.push_back(entry.name);
  return names;
}

namespace {
// Takes the writers' lock, re-reads the file, lets `change` edit it and puts
// the result in place. `change` returns false when nothing needs writing.
template <typename Change>
bool Update(const std::string& path, std::string& error, Change change) {
  CFileLock lock;
  // The lock file beside the settings file serializes writers; readers take no lock and rely on
  // the rename being atomic.
  if (!lock.Lock(path + ".lock")) {
    error = "cannot lock " + path + ".lock: " + std::strerror(errno);
    return false;
  }
  RemoveStaleTemporaries(path);
  std::string content;
  Document doc;
  if (ReadFile(path, content)) {
    doc = Parse(content);
  } else if (std::error_code ec; std::filesystem::exists(path, ec)) {
    error = "cannot read " + path;
    return false;
  }
  // When change reports nothing to do, no file is written and the result is true.
  if (!change(doc)) return true;
  return ReplaceFile(path, Serialize(doc), error);
}

void Put(Document& doc, const std::string& key, const std::string& name, char kind, const std::string& value) {
  Section* section = FindSection(doc, key);
  if (!section) {
    // A new section goes at the end.
    doc.push_back(Section{key, {}});
    section = &doc.back();
  }
  if (Entry* entry = FindEntry(section, name)) {
    // The kind is overwritten too, so SetInt over a string value replaces it; the entry keeps its
    // position and the case of its original name.
    entry->kind = kind;
    entry->value = value;
  } else {
    // New entries are appended, which gives ValueNames its first-write order.
    section->entries.push_back(Entry{name, kind, value});
  }
}
}  // namespace

bool CSettingsStore::SetString(const std::string& key, const std::string& name, const std::string& value) {
  m_lastError.clear();
  return Update(m_filePath, m_lastError, [&](Document& doc) {
    Put(doc, key, name, 's', value);
    return true;
  });
}

bool CSettingsStore::SetInt(const std::string& key, const std::string& name, int value) {
  m_lastError.clear();
  return Update(m_filePath, m_lastError, [&](Document& doc) {
    Put(doc, key, name, 'i', std::to_string(value));
    return true;
  });
}

bool CSettingsStore::DeleteValue(const std::string& key, const std::string& name) {
  m_lastError.clear();
  return Update(m_filePath, m_lastError, [&](Document& doc) {
    Section* section = FindSection(doc, key);
    // Returning false skips the write, and Update then returns true, so deleting an absent value
    // succeeds.
    if (!section) return false;
    auto& entries = section->entries;
    for (auto it = entries.begin(); it != entries.end(); ++it)
      if (it->kind != 'r' && SameName(it->name, name)) {
        entries.erase(it);
        return true;
      }
    return false;
  });
}

bool CSettingsStore::DeleteKey(const std::string& key) {
  m_lastError.clear();
  return Update(m_filePath, m_lastError, [&](Document& doc) {
    const auto before = doc.size();
    // Removes every section whose key matches, duplicates included.
    doc.erase(
        std::remove_if(doc.begin(), doc.end(), [&](const Section& section) { return SameName(section.key, key); }),
        doc.end());
    return doc.size() != before;
  });
}
