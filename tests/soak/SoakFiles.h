// The soak's file dialogs, all in the run's own folder: an open dialog
// chooses one of the files there of the kind asked for (damaged ones
// included) or a name that is not there, a save dialog one of a few names
// (new or taken), and either may be cancelled; the step's generator decides.
#pragma once

#include "platform/qt/FileDialogPresenter.h"

#include <optional>
#include <string>
#include <vector>

class CSoakSession;

class CSoakFiles : public CFileDialogPresenter {
public:
  explicit CSoakFiles(CSoakSession& session);
  ~CSoakFiles() override;
  std::optional<std::string> Choose(const FileDialogRequest& request) override;

  // Writes the damaged files each kind of load must refuse without losing
  // anything: random bytes, an empty file, a save cut short, a save of
  // another kind (made again after each save, from the saves there are).
  void WriteDamagedFiles();
  // True for the names WriteDamagedFiles writes.
  static bool IsDamagedName(const std::string& path);

  // What the last dialog answered (empty: cancelled).
  const std::string& LastChosen() const { return m_lastChosen; }
  // Forgets the last answer (before a command that may ask nothing).
  void Forget() { m_lastChosen.clear(); }
  // The next dialog answers `path`, whatever the generator would choose.
  void AnswerNext(const std::string& path) { m_nextAnswer = path; }
  // Cancels every dialog while the returned guard lives.
  class CScopedCancel {
  public:
    explicit CScopedCancel(CSoakFiles& files) : m_files(files) { ++m_files.m_cancelling; }
    ~CScopedCancel() { --m_files.m_cancelling; }

  private:
    CSoakFiles& m_files;
  };

private:
  std::string SavedFileOf(const std::string& ext) const;
  std::vector<std::string> OfferedToOpen(const std::string& ext) const;

  CSoakSession& m_session;
  std::string m_lastChosen;
  std::optional<std::string> m_nextAnswer;
  int m_cancelling = 0;
};
