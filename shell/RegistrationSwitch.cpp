#include "shell/RegistrationSwitch.h"

#include <algorithm>
#include <cctype>

namespace {

bool EqualsIgnoringCase(const std::string& a, const char* b) {
  const std::string other(b);
  return a.size() == other.size() && std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

RegistrationSwitch ScanRegistrationSwitch(const std::vector<std::string>& arguments) {
  std::string line;
  for (size_t i = 1; i < arguments.size(); ++i) {
    if (i > 1) line += ' ';
    line += arguments[i];
  }
  for (size_t at = line.find_first_of("-/"); at != std::string::npos; at = line.find_first_of("-/", at + 1)) {
    const std::string rest = line.substr(at + 1);
    if (EqualsIgnoringCase(rest, "UnregServer")) return RegistrationSwitch::Unregister;
    if (EqualsIgnoringCase(rest, "RegServer")) return RegistrationSwitch::Register;
  }
  return RegistrationSwitch::None;
}
