/*
 * Holds a channel name as text together with the exact field bytes it was loaded from. Each Load
 * variant decodes the field differently but records both the bytes and the decoded text. Pack
 * writes the original bytes back unchanged when the text has not been edited since loading, and
 * otherwise encodes the current text.
 */
#include "model/ChannelName.h"

#include <algorithm>
#include <cstring>

#include "model/FixedText.h"

CChannelName::CChannelName(const std::string& text) { Set(text); }

BOOL CChannelName::Fits(const std::string& text) { return TextFitsField(text, FIELD_SIZE); }

BOOL CChannelName::Set(const std::string& text) {
  // Text that does not fit the field is refused, and the old text is kept.
  if (!Fits(text)) return FALSE;
  m_strText = text;
  return TRUE;
}

void CChannelName::KeepBytes(const BYTE* field) {
  std::copy(field, field + FIELD_SIZE, m_abyLoaded.begin());
  m_bHasLoaded = true;
}

void CChannelName::LoadAll(const BYTE* field) {
  KeepBytes(field);
  m_strText = BytesToStringAll(field, FIELD_SIZE);
  m_strLoadedText = m_strText;
}

void CChannelName::LoadFirst(const BYTE* field) {
  KeepBytes(field);
  m_strText = BytesToString(field, FIELD_SIZE);
  m_strLoadedText = m_strText;
}

void CChannelName::LoadRaw(const BYTE* field) {
  KeepBytes(field);
  const BYTE* end = std::find(field, field + FIELD_SIZE, BYTE{0});
  std::string raw(reinterpret_cast<const char*>(field), static_cast<size_t>(end - field));
  size_t first = raw.find_first_not_of(' ');
  // A field that is empty or all blanks is kept as it is.
  if (first == std::string::npos) {
    m_strText = raw;
  } else {
    // Decode the core and put back the blanks the field holds around it.
    size_t trail = raw.size() - 1 - raw.find_last_not_of(' ');
    m_strText = std::string(first, ' ') + BytesToStringAll(field, FIELD_SIZE) + std::string(trail, ' ');
  }
  m_strLoadedText = m_strText;
}

BOOL CChannelName::Pack(BYTE* field) const {
  // When the text is unchanged since loading, the loaded bytes go back exactly, including anything
  // after the first NUL.
  if (m_bHasLoaded && m_strText == m_strLoadedText) {
    std::memcpy(field, m_abyLoaded.data(), FIELD_SIZE);
    return TRUE;
  }
  return WriteTextField(field, FIELD_SIZE, m_strText);
}
