// The USB devices this program has claimed, as lock files.
#include "link/UsbClaims.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "platform/KnownFolders.h"

namespace {

// Subfolder placed under the runtime or configuration folder.
const char* const kClaimSubFolder = "ktv-editor/usb-claims";
// Only the first 40 characters of the path appear readably in the name; the hash covers the whole
// path.
constexpr std::size_t kReadableNameChars = 40;

// 64-bit FNV-1a: each byte is XORed in and then multiplied by the prime.
std::uint64_t Fnv1a(const std::string& text) {
  std::uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

// A readable part of the path plus a hash of the whole, so that no two paths
// share a lock file and no path can leave the folder.
std::string LockFileName(const std::string& path) {
  std::string readable;
  for (char c : path) {
    if (readable.size() >= kReadableNameChars) break;
    // Every character except a letter or digit becomes '_', so '/' and '.' cannot form a path. For
    // example, "/dev/hidraw3" becomes "_dev_hidraw3-" followed by 16 hex digits and ".lock". The
    // hash tells apart paths that map to the same readable part, such as "a/b" and "a_b".
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    readable += plain ? c : '_';
  }
  // 16 hex digits plus the terminating NUL.
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Fnv1a(path)));
  return readable + "-" + hash + ".lock";
}

std::string EnvOrEmpty(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

}  // namespace

CUsbClaims::CUsbClaims() : CUsbClaims(DefaultFolder()) {}

CUsbClaims::CUsbClaims(std::string folder) : m_folder(std::move(folder)) {}

CUsbClaims::~CUsbClaims() { ReleaseAll(); }

std::string CUsbClaims::DefaultFolder() {
  std::string folder = EnvOrEmpty("KTV_USB_CLAIM_DIR");
  // An environment variable that is set but empty counts as unset.
  if (!folder.empty()) return folder;
  const std::string runtime = EnvOrEmpty("XDG_RUNTIME_DIR");
  const std::string base = runtime.empty() ? ConfigFolder() : runtime;
  return (std::filesystem::path(base) / kClaimSubFolder).string();
}

std::string CUsbClaims::Folder() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_folder;
}

void CUsbClaims::SetFolder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Clearing the map drops the held file locks, ending this program's claims in the old folder.
  m_held.clear();
  m_folder = folder;
}

bool CUsbClaims::Open() { return FolderUsable(); }

bool CUsbClaims::FolderUsable() {
  const std::string folder = Folder();
  if (folder.empty()) return false;
  std::error_code error;
  // Errors from creating the folder are ignored here; the checks that follow decide. Write and
  // search rights are both needed to create lock files inside it.
  std::filesystem::create_directories(folder, error);
  return std::filesystem::is_directory(folder, error) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

std::string CUsbClaims::LockFileOf(const std::string& path) const {
  return (std::filesystem::path(Folder()) / LockFileName(path)).string();
}

bool CUsbClaims::IsFree(const std::string& path) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // This program's own claims are answered from memory, without touching the file.
    if (m_held.count(path)) return false;
  }
  // When the folder cannot be used, nothing is recorded, so every path counts as free.
  if (!FolderUsable()) return true;
  CFileLock probe;
  return probe.TryLock(LockFileOf(path));  // released again as the probe ends
}

bool CUsbClaims::Claim(const std::string& path) {
  // Claiming a path already held here succeeds without taking a second lock.
  if (IsClaimedHere(path)) return true;
  if (!FolderUsable()) return true;
  CFileLock fileLock;
  if (!fileLock.TryLock(LockFileOf(path))) return false;
  std::lock_guard<std::mutex> lock(m_mutex);
  m_held.emplace(path, std::move(fileLock));
  return true;
}

bool CUsbClaims::IsClaimedHere(const std::string& path) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_held.count(path) != 0;
}

void CUsbClaims::Release(const std::string& path) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_held.erase(path);
}

void CUsbClaims::ReleaseAll() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_held.clear();
}

// Lock files stay: removing one could let two processes lock two different
// files of the same name. A file nobody holds is no claim.
void CUsbClaims::Reset() { ReleaseAll(); }

// Returns the empty string both when `paths` is empty and when every path is held.
std::string CUsbClaims::FirstFree(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    if (IsFree(path)) return path;
  }
  return {};
}

std::vector<std::string> CUsbClaims::ClaimedHere() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<std::string> paths;
  // m_held is a std::map, so the paths come back sorted.
  for (const auto& entry : m_held) paths.push_back(entry.first);
  return paths;
}
