// Switches the C library to a locale whose decimal point is a comma for the
// life of the object, so tests can show that number texts ignore LC_NUMERIC.
// Uses an installed locale when there is one, else compiles de_DE once with
// localedef into a per-user cache folder and points LOCPATH at it.
#pragma once

#include <string>

class CCommaLocaleScope {
public:
  CCommaLocaleScope();
  ~CCommaLocaleScope();
  CCommaLocaleScope(const CCommaLocaleScope&) = delete;
  CCommaLocaleScope& operator=(const CCommaLocaleScope&) = delete;

  // TRUE when the C library now formats 1.5 as "1,5".
  bool Active() const { return m_bActive; }
  const std::string& Why() const { return m_strWhy; }

private:
  bool m_bActive = false;
  std::string m_strWhy;
  std::string m_strOldLocale;
};
