#include "shell/RegistrationSwitch.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

constexpr std::string_view kUnregister = "UnregServer";
constexpr std::string_view kRegister = "RegServer";

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The last `count` characters (or fewer) of the arguments after the
// program name joined by single spaces, taken from the end in one pass.
std::string JoinedTail(const std::vector<std::string>& arguments, std::size_t count) {
  std::string reversed;
  for (std::size_t i = arguments.size(); i > 1 && reversed.size() < count; --i) {
    if (i < arguments.size()) reversed += ' ';
    const std::string& argument = arguments[i - 1];
    for (auto it = argument.rbegin(); it != argument.rend() && reversed.size() < count; ++it) reversed += *it;
  }
  if (reversed.size() > count) reversed.resize(count);
  return std::string(reversed.rbegin(), reversed.rend());
}

// The line ends with "-" or "/" and the switch's name.
bool EndsWithSwitch(std::string_view line, std::string_view name) {
  if (line.size() <= name.size()) return false;
  const char mark = line[line.size() - name.size() - 1];
  return (mark == '-' || mark == '/') && EqualsIgnoringCase(line.substr(line.size() - name.size()), name);
}

}  // namespace

// A switch matches only with nothing after it, so only the end of the line
// is looked at: the scan takes the same time whatever the line holds.
RegistrationSwitch ScanRegistrationSwitch(const std::vector<std::string>& arguments) {
  const std::string tail = JoinedTail(arguments, kUnregister.size() + 1);
  if (EndsWithSwitch(tail, kUnregister)) return RegistrationSwitch::Unregister;
  if (EndsWithSwitch(tail, kRegister)) return RegistrationSwitch::Register;
  return RegistrationSwitch::None;
}
