// A file written under a temporary name in its target's folder and put in
// place only once it is whole: a write that fails leaves neither a
// half-written file nor a changed old one. Why a write failed is kept by
// kind, for the person who chose the place: a full disk only when the
// system said its file system has no room left. The program's saves all go
// through it: written through Write, or by another writer that takes a
// path (the PDF printer, the workbook library) into TemporaryPath.
#pragma once

#include <cstddef>
#include <string>

// NotWhole: the file was begun but could not be written to its end, for a
// reason other than the ones named (a file-size limit, an I/O error...).
enum class FileWriteFault { None, NoFolder, NoPermission, ReadOnly, DiskFull, NotWhole, Other };

class CPendingFile {
public:
  CPendingFile() = default;
  // A file never committed is removed.
  ~CPendingFile();
  CPendingFile(const CPendingFile&) = delete;
  CPendingFile& operator=(const CPendingFile&) = delete;

  // Creates the temporary file beside `target`, hidden and ending in the
  // target's extension; false (Fault) when the folder cannot take it.
  bool Create(const std::string& target);
  const std::string& Target() const { return m_target; }
  const std::string& TemporaryPath() const { return m_temporary; }

  // Appends `size` bytes; false (Fault) when the file cannot take them.
  bool Write(const void* data, std::size_t size);
  // The writer could not write the file whole (`error`: an errno value).
  void Fail(int error);
  // The writer left the file unfinished without saying why: the system is
  // asked (one byte more at its end, the room left on its file system),
  // and the file fails with what it answers, else with no reason.
  void FailUnfinished();
  // Flushes the file and renames it over the target; false (Fault) keeps
  // the target as it was and removes the temporary file.
  bool Commit();
  void Discard();

  FileWriteFault Fault() const;
  // The system's own words for the fault; empty when it gave none.
  std::string SystemReason() const;
  // The system's error number for the fault (errno); 0 when it gave none.
  int SystemError() const { return m_error; }
  // The kind of an error met on making the file (`cutShort`: on writing it).
  static FileWriteFault FaultOf(int error, bool cutShort = false);

private:
  bool Failed(int error, bool cutShort);
  int WhyUnfinished() const;

  std::string m_target;
  std::string m_temporary;
  int m_fd = -1;
  int m_error = 0;
  bool m_cutShort = false;
};
