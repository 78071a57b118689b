// Which USB devices this running program has claimed, so that several
// copies of the program each drive their own device. A claim is an flock on
// a lock file named after the device path, held for as long as the claim
// lasts; the kernel drops it when the process ends, so a crashed copy never
// keeps its device. A path is free when no process holds its lock. When the
// claim folder cannot be used, claims are not recorded and every path counts
// as free.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/FileLock.h"

class CUsbClaims {
public:
  // The folder from DefaultFolder().
  CUsbClaims();
  explicit CUsbClaims(std::string folder);
  ~CUsbClaims();
  CUsbClaims(const CUsbClaims&) = delete;
  CUsbClaims& operator=(const CUsbClaims&) = delete;

  // $KTV_USB_CLAIM_DIR, else $XDG_RUNTIME_DIR/ktv-editor/usb-claims, else
  // the configuration folder's ktv-editor/usb-claims.
  static std::string DefaultFolder();
  std::string Folder() const;
  // Releases every claim and uses another folder from now on.
  void SetFolder(const std::string& folder);

  // Creates the folder when missing; false when it cannot be used.
  bool Open();
  // No process, this one included, holds a claim on the path.
  bool IsFree(const std::string& path);
  // Claims the path; true when this program holds it afterwards (or claims
  // cannot be recorded at all), false when another process holds it.
  bool Claim(const std::string& path);
  bool IsClaimedHere(const std::string& path) const;
  void Release(const std::string& path);
  void ReleaseAll();
  // Releases this program's claims (what a stale claim of another copy
  // would need never happens: its lock went with its process).
  void Reset();
  // The first path of `paths` that is free, or "" when none is.
  std::string FirstFree(const std::vector<std::string>& paths);
  std::vector<std::string> ClaimedHere() const;

  // The lock file of a device path inside the folder.
  std::string LockFileOf(const std::string& path) const;

private:
  bool FolderUsable();

  std::string m_folder;
  mutable std::mutex m_mutex;
  std::map<std::string, CFileLock> m_held;
};
