/*
 * Compares and checks loaded resource tables, and supplies sample script files and the embedded
 * compiled script for the resource suites. ResourceTablesDifference walks the five keyed tables of
 * two scripts in a fixed order and reports the first entry that differs, then compares the set of
 * dialogs in dialog units. ResourceTablesFault applies per-entry rules to one script and reports
 * the first broken one. Both return an empty string when all is well, so a test can expect
 * emptiness and print the message otherwise.
 */
#include "support/QtResourceTables.h"

#include "platform/qt/ResourceScript.h"

#include <QResource>

#include <filesystem>
#include <fstream>

namespace {

std::string KeyText(int id) { return std::to_string(id); }
// An EntryKey prints as its string part, a space and its number.
std::string KeyText(const ResourceTables::EntryKey& key) { return key.first + " " + std::to_string(key.second); }

// Walks both maps in step, so equal entries pair up only when both iterate in the same key order;
// with keys 1, 2, 3 against 1, 3 the second step reports "dialogs: 2 beside 3".
template <typename Map>
std::string MapDifference(const char* table, const Map& a, const Map& b) {
  auto ia = a.begin();
  auto ib = b.begin();
  for (; ia != a.end() && ib != b.end(); ++ia, ++ib) {
    if (ia->first != ib->first) return std::string(table) + ": " + KeyText(ia->first) + " beside " + KeyText(ib->first);
    // Values are compared only with ==, so the message names the entry but not the field.
    if (!(ia->second == ib->second)) return std::string(table) + " " + KeyText(ia->first) + " differs";
  }
  // When one map runs out first, the other's first leftover key is reported.
  if (ia != a.end()) return std::string(table) + " " + KeyText(ia->first) + " only in the first";
  if (ib != b.end()) return std::string(table) + " " + KeyText(ib->first) + " only in the second";
  return "";
}

bool KnownAlign(const std::string& align) { return align == "left" || align == "center" || align == "right"; }

// A box fails for having no area before its alignment is looked at.
std::string BoxFault(const ImageTextBox& box) {
  if (box.rect.isEmpty()) return "an empty text box";
  if (!KnownAlign(box.align)) return "a text box aligned \"" + box.align + "\"";
  return "";
}

std::string ImageFault(int id, const ImageRecipe& r) {
  const std::string name = "image " + std::to_string(id);
  // The id stored in the recipe must equal its map key and be positive; the checks return at the
  // first fault.
  if (r.id != id || id <= 0) return name + ": id";
  if (r.size.isEmpty()) return name + ": empty size";
  if (r.format != "BITMAP" && r.format != "PNG") return name + ": format \"" + r.format + "\"";
  if (!KnownAlign(r.align)) return name + ": align \"" + r.align + "\"";
  // Groups and labels hold the same box type, so one loop checks both through pointers to each
  // list.
  for (const auto* boxes : {&r.groups, &r.labels}) {
    for (const ImageTextBox& box : *boxes) {
      if (const std::string fault = BoxFault(box); !fault.empty()) return name + ": " + fault;
    }
  }
  return "";
}

std::string DialogFault(int id, const DialogTemplate& d) {
  const std::string name = "dialog " + std::to_string(id);
  if (d.id != id || id <= 0) return name + ": id";
  if (d.size.isEmpty()) return name + ": empty size";
  // With no font face the points must be 0; with a face they must lie from 1 to 99, so "Arial" at
  // 7 passes while an empty face at 7 fails.
  if (d.fontFace.empty() ? d.fontPoints != 0 : d.fontPoints <= 0 || d.fontPoints >= 100) return name + ": font";
  for (const ControlTemplate& c : d.controls) {
    // Width and height of 0 are allowed here, as the sample control with rect [0, 0, 0, 0] needs;
    // only negative ones or a missing class fail.
    if (c.className.empty() || c.rect.width() < 0 || c.rect.height() < 0)
      return name + ": control " + std::to_string(c.id);
  }
  return "";
}

}  // namespace

std::string ResourceTablesDifference(const ResourceTables& a, const ResourceTables& b) {
  // All five differences are built before the first non-empty one wins, so dialogs are reported
  // before menus, strings, images and sources.
  for (const std::string& difference :
       {MapDifference("dialogs", a.dialogs, b.dialogs), MapDifference("menus", a.menus, b.menus),
        MapDifference("strings", a.strings, b.strings), MapDifference("images", a.images, b.images),
        MapDifference("sources", a.sources, b.sources)}) {
    if (!difference.empty()) return difference;
  }
  // The dialog-units set is compared only once every table matches.
  if (a.dialogsInDialogUnits != b.dialogsInDialogUnits) return "dialogs in dialog units";
  return "";
}

std::string ResourceTablesFault(const ResourceTables& t) {
  for (const auto& [id, d] : t.dialogs) {
    if (std::string fault = DialogFault(id, d); !fault.empty()) return fault;
  }
  for (const auto& [id, m] : t.menus) {
    if (m.id != id || id <= 0) return "menu " + std::to_string(id) + ": id";
  }
  for (const auto& [id, texts] : t.strings) {
    // For strings only the key is checked.
    if (id <= 0) return "string " + std::to_string(id) + ": id";
  }
  for (const auto& [id, r] : t.images) {
    if (std::string fault = ImageFault(id, r); !fault.empty()) return fault;
  }
  for (const auto& [key, file] : t.sources) {
    // A source must carry a positive number in its key.
    if (key.second <= 0) return "source of " + KeyText(key);
  }
  for (int id : t.dialogsInDialogUnits) {
    // Each id marked as in dialog units must name a dialog of the same script.
    if (!t.dialogs.count(id)) return "dialog units of a missing dialog " + std::to_string(id);
  }
  return "";
}

// The sample includes edge entries: controls with id -1, an empty rect and no caption, a style as
// a number instead of a list, a hidden and two disabled controls, an empty menu and a separator, a
// string with empty texts and one with English only, one recipe listing three ids with their
// states, and image 9930 given in both image files, the second marked as replacing.
std::map<std::string, std::string> ResourceSampleFiles() {
  return {
      {"dialogs/a.json", R"({"dialogs": [
        {"id": 104, "name": "IDD_PROGRESS", "caption": "Progress", "captionZh": "进度", "size": [191, 50],
         "font": {"face": "Arial", "points": 7}, "units": "dialog", "controls": [
           {"id": 1433, "class": "Static", "rect": [22, 10, 136, 12], "style": ["SS_CENTER", "SS_NOTIFY"]},
           {"id": -1, "class": "Static", "rect": [0, 0, 0, 0], "caption": "a", "captionZh": "甲"},
           {"id": -1, "class": "Static", "rect": [1, 1, 2, 2]}]},
        {"id": 190, "name": "IDD_SAMPLES", "size": [420, 160], "controls": [
           {"id": 1901, "class": "CBitButton", "rect": [10, 10, 90, 28], "style": ["BS_PUSHBUTTON", "BS_RIGHT"],
            "caption": "Mute", "captionZh": "静音", "hidden": true},
           {"id": 1902, "class": "Edit", "rect": [5, 40, 40, 16], "style": 2147483648},
           {"id": 1903, "class": "CBitButton", "rect": [10, 70, 40, 16], "style": ["WS_DISABLED"]},
           {"id": 1904, "class": "Static", "rect": [10, 90, 40, 16], "disabled": true}]}]})"},
      {"menus/a.json", R"({"menus": [
        {"id": 112, "items": [
          {"id": 0, "text": "File", "textZh": "文件", "items": [
            {"id": 732, "text": "Open", "textZh": "打开"},
            {"id": 0, "text": ""},
            {"id": 0, "text": "More", "items": [{"id": 733, "text": "Deep", "textZh": "深"}]}]}]},
        {"id": 114, "items": []}]})"},
      {"strings/a.json", R"({"strings": [{"id": 61000, "en": "Prompt", "zh": "提示"},
                                         {"id": 61001, "en": "Only English"}, {"id": 7, "en": "", "zh": ""}]})"},
      {"images/a.json", R"({"images": [{"id": 9930, "look": "solid", "size": [16, 16], "colour": "#ff0000"}]})"},
      {"images/b.json", R"({"images": [
        {"ids": [9900, 9901, 9902], "states": ["normal", "hover", "checked-pressed"], "look": "button",
         "size": [96, 30], "caption": "MUTE", "captionZh": "静音", "colour": "#2f9bff"},
        {"id": 9930, "look": "solid", "size": [8, 8], "format": "PNG", "replaces": true},
        {"id": 9940, "look": "page", "size": [1204, 679], "groups": [
           {"rect": [10, 10, 200, 100], "caption": "Input", "captionZh": "输入"}],
         "labels": [{"rect": [20, 30, 60, 14], "text": "Gain", "textZh": "增益", "align": "left"},
                    {"rect": [20, 50, 60, 14], "text": "Q"}]},
        {"id": 9941, "look": "label", "size": [60, 14], "caption": "dB", "align": "right", "textSize": 11},
        {"id": 9942, "look": "channel", "state": "active", "size": [30, 200], "slot": 12}]})"},
  };
}

void WriteResourceFiles(const std::string& root, const std::map<std::string, std::string>& files) {
  for (const auto& [name, text] : files) {
    const std::filesystem::path path = std::filesystem::path(root) / name;
    // Each file gets its own folders created, so names may nest at any depth.
    std::filesystem::create_directories(path.parent_path());
    // Binary mode writes the text byte for byte, and trunc replaces a file left from an earlier
    // run.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  }
}

std::vector<std::uint8_t> EmbeddedCompiledScript() {
  // The path comes from the script class, so the test reads the same resource the program loads.
  QResource resource(QString::fromLatin1(CResourceScript::kEmbeddedPath));
  const QByteArray bytes = resource.uncompressedData();
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}
