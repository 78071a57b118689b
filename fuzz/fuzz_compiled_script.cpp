// libFuzzer target: any bytes read as a compiled resource script are either
// refused with a reason and leave no tables, or give tables that keep the
// script's rules and are written back byte for byte.
#include "platform/qt/CompiledScript.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool MenuItemsNestWithinBound(const std::vector<MenuItemTemplate>& items, int depth) {
  for (const MenuItemTemplate& item : items) {
    if (depth > CCompiledScript::kMaxMenuDepth || !MenuItemsNestWithinBound(item.items, depth + 1)) return false;
  }
  return true;
}

bool KeepsTheRules(const ResourceTables& t) {
  for (const auto& [id, d] : t.dialogs) {
    if (id != d.id || id <= 0 || d.size.isEmpty()) return false;
    for (const ControlTemplate& c : d.controls) {
      if (c.className.empty() || c.rect.width() < 0 || c.rect.height() < 0) return false;
    }
  }
  for (const auto& [id, m] : t.menus) {
    if (id != m.id || id <= 0 || !MenuItemsNestWithinBound(m.items, 1)) return false;
  }
  for (const auto& [id, r] : t.images) {
    if (id != r.id || id <= 0 || r.size.isEmpty()) return false;
  }
  for (const auto& [key, file] : t.sources) {
    if (key.second <= 0) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ResourceTables tables;
  std::string why;
  if (!CCompiledScript::Read(data, size, &tables, &why)) {
    if (why.empty() || !(tables == ResourceTables{})) std::abort();
    return 0;
  }
  if (!KeepsTheRules(tables)) std::abort();
  const std::vector<std::uint8_t> again = CCompiledScript::Write(tables);
  if (again != std::vector<std::uint8_t>(data, data + size)) std::abort();
  return 0;
}
