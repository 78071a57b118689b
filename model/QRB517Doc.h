// The program's one document: it owns the model root for the life of the
// program. The document is never written through a framework archive; the
// preset files are written by the view's file commands from the images.
#pragma once

#include <string>

#include "model/KTV_Data.h"
#include "platform/WinTypes.h"

class CQRB517Doc {
public:
  CQRB517Doc() = default;
  virtual ~CQRB517Doc() = default;
  CQRB517Doc(const CQRB517Doc&) = delete;
  CQRB517Doc& operator=(const CQRB517Doc&) = delete;

  CKTV_Data& GetKTVData() { return m_KTVData; }
  const CKTV_Data& GetKTVData() const { return m_KTVData; }

  // A new (the only) document: its title is empty.
  virtual BOOL OnNewDocument();
  const std::string& GetTitle() const { return m_strTitle; }
  void SetTitle(const std::string& title) { m_strTitle = title; }

private:
  CKTV_Data m_KTVData;
  std::string m_strTitle;
};
