// The name of a channel as its record holds it: a fixed 8-byte field of GBK
// bytes. The text the user sees is UTF-8; the bytes a record brought are
// kept beside it, so a name that is not changed goes back byte for byte
// (8-byte names and bytes that are not GBK included).
#pragma once

#include <array>
#include <string>

#include "platform/WinTypes.h"

class CChannelName {
public:
  static constexpr int FIELD_SIZE = 8;

  CChannelName() = default;
  explicit CChannelName(const std::string& text);

  const std::string& GetText() const { return m_strText; }

  // A text that does not fit the field (7 GBK bytes at most) is refused
  // and nothing changes; the caller on the UI thread shows the notice.
  BOOL Set(const std::string& text);
  static BOOL Fits(const std::string& text);

  // Field readers. All: the 8 bytes up to the first NUL, trimmed.
  // First: the first 7 bytes up to the first NUL, trimmed. Raw: the 8
  // bytes up to the first NUL, untrimmed.
  void LoadAll(const BYTE* field);
  void LoadFirst(const BYTE* field);
  void LoadRaw(const BYTE* field);

  // Writes the field: the loaded bytes while the text is the one that was
  // loaded, else the text zero filled. Returns FALSE (field untouched) only
  // when the text cannot be written. Never shows a message.
  BOOL Pack(BYTE* field) const;

private:
  void KeepBytes(const BYTE* field);

  std::string m_strText;
  std::array<BYTE, FIELD_SIZE> m_abyLoaded{};
  std::string m_strLoadedText;
  bool m_bHasLoaded = false;
};
