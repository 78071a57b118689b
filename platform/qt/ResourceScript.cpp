/*
 * Reads the program's resource script from JSON into dialog, menu, string and image tables, and
 * loads or writes its compiled form. Each file is first parsed whole into a Pending set by
 * ParseJson and the Read helpers, which check every key with OnlyKeys and report the first failure
 * through Fail. CheckReplacements then refuses duplicate or foreign ids, and only after that does
 * MergePending move the set into m_tables and record which file owns each entry. Dialogs in dialog
 * units are converted as read (MergeJson) or kept as ids (LoadSources). After LoadCompiled they
 * wait in m_keptInDialogUnits until FindDialog, Tables or LoadErrors converts them.
 */
#include "ResourceScript.h"

#include "CompiledScript.h"
#include "DialogUnits.h"
#include "ImageGenerator.h"
#include "WindowStyles.h"

#include <QGuiApplication>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QResource>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace {

// The names a control's "style" may use, mapped to their bits; built once on the first call, and
// StyleFromNames looks each name up here.
const std::map<std::string, UINT>& StyleNames() {
  static const std::map<std::string, UINT> names = {
      {"BS_PUSHBUTTON", BS_PUSHBUTTON},
      {"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON},
      {"BS_CHECKBOX", BS_CHECKBOX},
      {"BS_AUTOCHECKBOX", BS_AUTOCHECKBOX},
      {"BS_RADIOBUTTON", BS_RADIOBUTTON},
      {"BS_AUTORADIOBUTTON", BS_AUTORADIOBUTTON},
      {"BS_GROUPBOX", BS_GROUPBOX},
      {"BS_OWNERDRAW", BS_OWNERDRAW},
      {"BS_LEFT", BS_LEFT},
      {"BS_RIGHT", BS_RIGHT},
      {"BS_CENTER", BS_CENTER},
      {"BS_ICON", BS_ICON},
      {"BS_BITMAP", BS_BITMAP},
      {"SS_LEFT", SS_LEFT},
      {"SS_CENTER", SS_CENTER},
      {"SS_RIGHT", SS_RIGHT},
      {"SS_NOTIFY", SS_NOTIFY},
      {"SS_NOPREFIX", SS_NOPREFIX},
      {"SS_CENTERIMAGE", SS_CENTERIMAGE},
      {"SS_ENDELLIPSIS", SS_ENDELLIPSIS},
      {"SS_PATHELLIPSIS", SS_PATHELLIPSIS},
      {"SS_WORDELLIPSIS", SS_WORDELLIPSIS},
      {"ES_LEFT", ES_LEFT},
      {"ES_CENTER", ES_CENTER},
      {"ES_RIGHT", ES_RIGHT},
      {"ES_NUMBER", ES_NUMBER},
      {"ES_AUTOHSCROLL", ES_AUTOHSCROLL},
      {"ES_READONLY", ES_READONLY},
      {"BS_TOP", BS_TOP},
      {"UDS_SETBUDDYINT", UDS_SETBUDDYINT},
      {"UDS_ALIGNRIGHT", UDS_ALIGNRIGHT},
      {"UDS_ALIGNLEFT", UDS_ALIGNLEFT},
      {"UDS_AUTOBUDDY", UDS_AUTOBUDDY},
      {"UDS_ARROWKEYS", UDS_ARROWKEYS},
      {"WS_TABSTOP", WS_TABSTOP},
      {"WS_GROUP", WS_GROUP},
      {"WS_DISABLED", WS_DISABLED},
      {"WS_VISIBLE", WS_VISIBLE},
      {"WS_BORDER", WS_BORDER},
  };
  return names;
}

// A missing key or a value that is not a string reads as an empty string, so optional texts need
// no presence check.
std::string Str(const QJsonObject& o, const char* key) { return o.value(key).toString().toStdString(); }

// False with the first key not in `allowed` (a misspelt key never passes unnoticed).
bool OnlyKeys(const QJsonObject& o, const std::vector<const char*>& allowed, std::string* unknown) {
  for (auto it = o.begin(); it != o.end(); ++it) {
    const std::string key = it.key().toStdString();
    // A linear search over `allowed`; the first stray key is returned quoted, so messages read
    // e.g. unknown key "captoin".
    if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; })) {
      *unknown = "\"" + key + "\"";
      return false;
    }
  }
  return true;
}

// Stores the reason and returns false, so a caller fails and explains in one statement; `why` must
// not be null.
bool Fail(std::string* why, const std::string& text) {
  *why = text;
  return false;
}

// Reads [x, y, width, height]; a non-number element reads as 0. A zero width or height passes
// here, e.g. [10, 20, 0, 5]; only a negative one is refused.
bool ReadRect(const QJsonValue& v, QRect* out) {
  const QJsonArray a = v.toArray();
  if (a.size() != 4) return false;
  *out = QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt());
  return out->width() >= 0 && out->height() >= 0;
}

// Both sides must be positive, so [0, 40] or a missing size fails.
bool ReadSize(const QJsonValue& v, QSize* out) {
  const QJsonArray a = v.toArray();
  if (a.size() != 2) return false;
  *out = QSize(a[0].toInt(), a[1].toInt());
  return out->width() > 0 && out->height() > 0;
}

bool KnownAlign(const std::string& align) { return align == "left" || align == "center" || align == "right"; }

// A page's groups carry a caption, its labels a text (each with its Chinese
// twin); every box needs a rectangle with room in it.
bool ReadTextBoxes(const QJsonValue& v, const char* textKey, std::vector<ImageTextBox>* out, std::string* why) {
  // For "caption" the Chinese key is "captionZh". A missing array reads as empty and yields no
  // boxes; a box without "align" is centred. A zero-area rect is refused here, unlike a control's.
  const std::string zhKey = std::string(textKey) + "Zh";
  std::string unknown;
  for (const auto& value : v.toArray()) {
    const QJsonObject b = value.toObject();
    if (!OnlyKeys(b, {"rect", textKey, zhKey.c_str(), "align"}, &unknown)) return Fail(why, "unknown key " + unknown);
    ImageTextBox box;
    if (!ReadRect(b.value("rect"), &box.rect) || box.rect.isEmpty())
      return Fail(why, std::string("a ") + textKey + " needs a rect");
    box.text = Str(b, textKey);
    box.textZh = Str(b, zhKey.c_str());
    box.align = b.contains("align") ? Str(b, "align") : "center";
    if (!KnownAlign(box.align)) return Fail(why, "unknown align \"" + box.align + "\"");
    out->push_back(std::move(box));
  }
  return true;
}

// The keys of the looks that carry more than a caption: a page's groups and
// labels, a label's alignment and text size.
bool ReadImageExtras(const QJsonObject& o, ImageRecipe* recipe, std::string* why) {
  if (!ReadTextBoxes(o.value("groups"), "caption", &recipe->groups, why) ||
      !ReadTextBoxes(o.value("labels"), "text", &recipe->labels, why))
    return false;
  if (o.contains("align")) recipe->align = Str(o, "align");
  if (!KnownAlign(recipe->align)) return Fail(why, "unknown align \"" + recipe->align + "\"");
  recipe->textSize = o.value("textSize").toInt(0);
  return true;
}

// Absent or null means style 0. A number must be a whole value in 0..4294967295, a string is one
// name, and anything else is read as a list of names. A value such as true reads as an empty list,
// giving 0.
bool ReadStyle(const QJsonValue& v, UINT* out) {
  if (v.isUndefined() || v.isNull()) {
    *out = 0;
    return true;
  }
  if (v.isDouble()) {
    // Only whole numbers that fit 32 bits are style bits; anything else
    // would convert to arbitrary bits (or be undefined).
    const double d = v.toDouble();
    // Written as !(in range) so that NaN, which fails every comparison, is refused too; 3.5 fails
    // the floor test and 4294967296 fails the range.
    if (!(d >= 0.0 && d <= 4294967295.0) || d != std::floor(d)) return false;
    *out = static_cast<UINT>(d);
    return true;
  }
  if (v.isString()) {
    bool ok = true;
    *out = StyleFromNames({v.toString().toStdString()}, &ok);
    return ok;
  }
  std::vector<std::string> names;
  for (const auto& n : v.toArray()) names.push_back(n.toString().toStdString());
  bool ok = true;
  *out = StyleFromNames(names, &ok);
  return ok;
}

// Recurses into "items" for submenus. The first stray key at any depth fails the whole menu and
// names that key. A missing id reads as 0.
bool ReadMenuItems(const QJsonArray& array, std::vector<MenuItemTemplate>* out, std::string* unknown) {
  for (const auto& value : array) {
    const QJsonObject o = value.toObject();
    if (!OnlyKeys(o, {"id", "text", "textZh", "items"}, unknown)) return false;
    MenuItemTemplate item;
    item.id = o.value("id").toInt();
    item.text = Str(o, "text");
    item.textZh = Str(o, "textZh");
    if (o.contains("items") && !ReadMenuItems(o.value("items").toArray(), &item.items, unknown)) return false;
    out->push_back(std::move(item));
  }
  return true;
}

// Without "font" the template keeps its default face and size. With one, the face must be
// non-empty and the points from 1 to 99.
bool ReadDialogFont(const QJsonObject& o, DialogTemplate* d) {
  if (!o.contains("font")) return true;
  const QJsonObject font = o.value("font").toObject();
  std::string unknown;
  if (!OnlyKeys(font, {"face", "points"}, &unknown)) return false;
  d->fontFace = Str(font, "face");
  d->fontPoints = font.value("points").toInt();
  return !d->fontFace.empty() && d->fontPoints > 0 && d->fontPoints < 100;
}

// One control entry; `control` names it in errors.
bool ReadControl(const QJsonObject& c, const std::string& control, ControlTemplate* ct, std::string* why) {
  std::string unknown;
  if (!OnlyKeys(c, {"id", "class", "rect", "style", "caption", "captionZh", "hidden", "disabled"}, &unknown))
    return Fail(why, control + ": unknown key " + unknown);
  ct->id = c.value("id").toInt();
  ct->className = Str(c, "class");
  ct->caption = Str(c, "caption");
  ct->captionZh = Str(c, "captionZh");
  ct->hidden = c.value("hidden").toBool();
  ct->disabled = c.value("disabled").toBool();
  if (ct->className.empty() || !ReadRect(c.value("rect"), &ct->rect))
    return Fail(why, control + " lacks class or rect");
  if (!ReadStyle(c.value("style"), &ct->style)) return Fail(why, control + " has an unknown style");
  // Either "disabled": true or WS_DISABLED in the style disables the control, and the style bit
  // stays set as well.
  if (ct->style & WS_DISABLED) ct->disabled = true;
  return true;
}

// How a repeat group copies its controls: `count` copies; copy k is row
// `first` + k, its ids `idStep` * row above the given ones and its rectangles
// k times `offset` away; "{n}" in a caption becomes the row's number (row + 1).
struct Repeat {
  int count = 0;
  int first = 0;
  int idStep = 1;
  QPoint offset;
};

// Caps the copies one group may make; ReadRepeat refuses a larger count.
constexpr int kMostRepeats = 1000;

// A non-object "repeat" reads as an empty object and fails the isObject test. Without "offset"
// every copy lands on the same rectangle. The count must be 1..1000 and first must not be
// negative.
bool ReadRepeat(const QJsonValue& v, const std::string& group, Repeat* out, std::string* why) {
  std::string unknown;
  const QJsonObject o = v.toObject();
  if (!v.isObject() || !OnlyKeys(o, {"count", "first", "idStep", "offset"}, &unknown))
    return Fail(why, group + ": \"repeat\" takes count, first, idStep and offset" +
                         (unknown.empty() ? "" : " (unknown key " + unknown + ")"));
  out->count = o.value("count").toInt();
  out->first = o.value("first").toInt(0);
  out->idStep = o.value("idStep").toInt(1);
  const QJsonArray offset = o.value("offset").toArray();
  if (o.contains("offset") && offset.size() != 2) return Fail(why, group + ": \"offset\" is [dx, dy]");
  out->offset = offset.size() == 2 ? QPoint(offset[0].toInt(), offset[1].toInt()) : QPoint();
  if (out->count <= 0 || out->count > kMostRepeats || out->first < 0)
    return Fail(why, group + ": a repeat needs a count from 1 to " + std::to_string(kMostRepeats) +
                         " and a first row of 0 or more");
  return true;
}

std::string Numbered(std::string text, int row) {
  const std::string token = "{n}";
  for (auto at = text.find(token); at != std::string::npos; at = text.find(token, at)) {
    const std::string number = std::to_string(row + 1);
    text.replace(at, token.size(), number);
    at += number.size();
  }
  return text;
}

// The copies of a repeat group's controls, row by row, each row's controls in
// the group's order.
bool ReadRepeatGroup(const QJsonObject& o, const std::string& dialog, std::vector<ControlTemplate>* out,
                     std::string* why) {
  // The label counts the controls already read, not the groups: with 4 controls before it the
  // group is named "repeat group 4".
  const std::string group = dialog + ": repeat group " + std::to_string(out->size());
  std::string unknown;
  if (!OnlyKeys(o, {"repeat", "controls"}, &unknown)) return Fail(why, group + ": unknown key " + unknown);
  Repeat repeat;
  if (!ReadRepeat(o.value("repeat"), group, &repeat, why)) return false;
  if (!o.value("controls").isArray()) return Fail(why, group + ": \"controls\" must be an array");
  std::vector<ControlTemplate> row;
  // The template row is read and checked once; nesting is refused so copies never multiply
  // further.
  for (const auto& cv : o.value("controls").toArray()) {
    const QJsonObject c = cv.toObject();
    if (c.contains("repeat")) return Fail(why, group + ": a repeat group cannot hold another");
    ControlTemplate ct;
    if (!ReadControl(c, group + ": control " + std::to_string(c.value("id").toInt()), &ct, why)) return false;
    row.push_back(std::move(ct));
  }
  // Ids shift by the row (first + k) but rects by k alone. With id 1000, idStep 10, first 1, count
  // 2, offset [0, 14] and y 20, the copies get ids 1010 and 1020, y 20 and 34, and "{n}" becomes
  // "2" and "3".
  for (int k = 0; k < repeat.count; ++k) {
    const int index = repeat.first + k;
    for (const ControlTemplate& base : row) {
      ControlTemplate ct = base;
      // The shared label ids -1 and 0xFFFF stay as given, so repeated labels never get distinct
      // ids.
      if (ct.id != -1 && ct.id != 0xFFFF) ct.id += repeat.idStep * index;
      ct.rect.translate(repeat.offset * k);
      ct.caption = Numbered(ct.caption, index);
      ct.captionZh = Numbered(ct.captionZh, index);
      out->push_back(std::move(ct));
    }
  }
  return true;
}

// A template's controls in order, repeat groups copied out; each lies
// inside the dialog and has an id of its own (plain labels of id -1 or
// 65535 may repeat).
bool ReadControls(const QJsonValue& v, const std::string& dialog, DialogTemplate* d, std::string* why) {
  // A missing "controls" means none; any other non-array is refused.
  if (!v.isUndefined() && !v.isArray()) return Fail(why, dialog + ": \"controls\" must be an array");
  std::vector<ControlTemplate> controls;
  for (const auto& cv : v.toArray()) {
    const QJsonObject c = cv.toObject();
    if (c.contains("repeat")) {
      if (!ReadRepeatGroup(c, dialog, &controls, why)) return false;
      continue;
    }
    ControlTemplate ct;
    if (!ReadControl(c, dialog + ": control " + std::to_string(c.value("id").toInt()), &ct, why)) return false;
    controls.push_back(std::move(ct));
  }
  // The bounds check uses the units the file gave, before any conversion, since ReadDialogs
  // converts only after this returns. A control may end exactly on the edge: x + width == width
  // passes.
  const QRect inside(QPoint(0, 0), d->size);
  for (ControlTemplate& ct : controls) {
    const std::string control = dialog + ": control " + std::to_string(ct.id);
    const QRect& r = ct.rect;
    if (r.x() < 0 || r.y() < 0 || r.x() + r.width() > inside.width() || r.y() + r.height() > inside.height())
      return Fail(why, control + " lies outside the dialog (" + std::to_string(inside.width()) + " x " +
                           std::to_string(inside.height()) + ")");
    // FindControl searches the controls appended so far, so the second of two equal ids fails; -1
    // and 0xFFFF may repeat.
    if (d->FindControl(ct.id) && ct.id != -1 && ct.id != 0xFFFF) return Fail(why, control + " is given twice");
    d->controls.push_back(std::move(ct));
  }
  return true;
}

// Sizes and rectangles given in dialog units become pixels by the dialog's font.
bool ConvertDialogUnits(DialogTemplate* d) {
  // Measuring the dialog font needs an application object; without one nothing is converted and
  // the caller reports it.
  if (!QGuiApplication::instance()) return false;
  const QSize base = CDialogUnits::BaseUnits(CDialogUnits::DialogFont(d->fontFace, d->fontPoints));
  d->size = CDialogUnits::ToPixels(d->size, base);
  for (auto& c : d->controls) c.rect = CDialogUnits::ToPixels(c.rect, base);
  return true;
}

}  // namespace

// Unknown names clear `ok`, which may be null, and are skipped, so the result still holds the
// known bits. `ok` is never set to true here, so callers start it true. An empty list gives 0.
UINT StyleFromNames(const std::vector<std::string>& names, bool* ok) {
  UINT style = 0;
  for (const auto& n : names) {
    auto it = StyleNames().find(n);
    if (it == StyleNames().end()) {
      if (ok) *ok = false;
      continue;
    }
    style |= it->second;
  }
  return style;
}

CResourceScript& CResourceScript::Instance() {
  // The lambda runs once, under the thread-safe initialisation of local statics, and the script is
  // allocated on the heap once and kept for the process.
  static CResourceScript* script = [] {
    auto* s = new CResourceScript;
    s->LoadEmbedded();
    return s;
  }();
  return *script;
}

void CResourceScript::LoadEmbedded() {
  QResource resource(QString::fromLatin1(kEmbeddedPath));
  // A missing resource leaves the script empty and records the reason.
  if (!resource.isValid()) {
    m_loadErrors += std::string(kEmbeddedPath) + ": not embedded\n";
    return;
  }
  // The build stores it uncompressed, so these are the bytes where they lie.
  const QByteArray bytes = resource.uncompressedData();
  std::string why;
  if (!LoadCompiled(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()),
                    &why))
    m_loadErrors += std::string(kEmbeddedPath) + ": " + why + "\n";
}

std::vector<QString> CResourceScript::SourceFiles(const QString& root) {
  std::vector<QString> paths;
  // Sections merge in this fixed order. QDir::Name sorts each folder's files, ".json" matches in
  // any case, and a missing folder adds nothing.
  for (const char* section : {"dialogs", "menus", "strings", "images"}) {
    QDir dir(root + "/" + section);
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
      if (name.endsWith(".json", Qt::CaseInsensitive)) paths.push_back(dir.filePath(name));
    }
  }
  return paths;
}

// A bad file is recorded and skipped while later ones still merge; each file's entries become
// owners that later files must "replace" explicitly.
void CResourceScript::LoadSources(const std::vector<QString>& paths) {
  for (const QString& path : paths) {
    const std::string name = path.toStdString();
    QFile f(path);
    std::string why;
    if (!f.open(QIODevice::ReadOnly)) {
      m_loadErrors += name + ": unreadable\n";
    } else if (!MergeFile(f.readAll(), name, UnitsMode::Keep, &why)) {
      m_loadErrors += name + ": " + why + "\n";
    }
  }
}

// After LoadSources the dialog-unit ids stay in the tables and are written out. After LoadCompiled
// they were moved out, so Tables() converts those dialogs to pixels first and the output lists
// none.
std::vector<std::uint8_t> CResourceScript::Compile() const { return CCompiledScript::Write(Tables()); }

bool CResourceScript::LoadCompiled(const std::uint8_t* data, std::size_t size, std::string* why) {
  // Cleared first so a failed read leaves no ids waiting for conversion.
  m_keptInDialogUnits.clear();
  if (!CCompiledScript::Read(data, size, &m_tables, why)) return false;
  // The ids move to the pending set and the table's own list is left empty, so later lookups
  // convert each dialog once.
  m_keptInDialogUnits = std::exchange(m_tables.dialogsInDialogUnits, {});
  return true;
}

// A dialog that cannot be converted (no application yet to measure its
// font) is left out and named, as its file would be when read.
void CResourceScript::ConvertKeptDialogUnits(int id) const {
  // erase returns 0 for an id not waiting, which makes repeat calls cheap. The id is dropped
  // before converting, so a failing dialog is tried only once.
  if (!m_keptInDialogUnits.erase(id)) return;
  auto dialog = m_tables.dialogs.find(id);
  if (dialog == m_tables.dialogs.end() || ConvertDialogUnits(&dialog->second)) return;
  // The failed dialog is removed with its owner entry, so FindDialog then returns null and
  // LoadErrors names it.
  m_loadErrors += dialog->second.source + ": dialog " + std::to_string(id) + " (" + dialog->second.name +
                  "): dialog units need the application\n";
  m_tables.sources.erase({"dialog", id});
  m_tables.dialogs.erase(dialog);
}

// Each call erases the first id whether or not conversion succeeds, so the loop always ends.
void CResourceScript::ConvertAllKeptDialogUnits() const {
  while (!m_keptInDialogUnits.empty()) ConvertKeptDialogUnits(*m_keptInDialogUnits.begin());
}

// Converts every waiting dialog first, so callers only ever see pixels.
const ResourceTables& CResourceScript::Tables() const {
  ConvertAllKeptDialogUnits();
  return m_tables;
}

// Converts first so that conversion failures appear in the text returned.
const std::string& CResourceScript::LoadErrors() const {
  ConvertAllKeptDialogUnits();
  return m_loadErrors;
}

bool CResourceScript::MergeJson(const QByteArray& json, std::string* error, const std::string& source) {
  // A nameless source is called "(script)" in errors and ownership. `error` may be null, and the
  // conversion happens now, so it needs the application.
  const std::string file = source.empty() ? "(script)" : source;
  std::string why;
  if (!MergeFile(json, file, UnitsMode::Convert, &why)) {
    if (error) *error = file + ": " + why;
    return false;
  }
  return true;
}

bool CResourceScript::MergeFile(const QByteArray& json, const std::string& file, UnitsMode units, std::string* why) {
  Pending pending;
  // The && means nothing is merged unless the whole file parsed.
  return ParseJson(json, file, units, &pending, why) && MergePending(pending, file, why);
}

// Reads everything first, so a bad entry merges nothing.
bool CResourceScript::ParseJson(const QByteArray& json, const std::string& file, UnitsMode units, Pending* pending,
                                std::string* why) {
  QJsonParseError parseError;
  const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
  // A parse error gives a null document. A top-level array parses fine but is refused as not an
  // object.
  if (doc.isNull() || !doc.isObject()) {
    return Fail(why, "not a JSON object: " + parseError.errorString().toStdString());
  }
  const QJsonObject root = doc.object();
  std::string unknown;
  if (!OnlyKeys(root, {"dialogs", "menus", "strings", "images"}, &unknown))
    return Fail(why, "unknown section " + unknown);
  // A missing section reads as an empty array. Sections are read in this order and reading stops
  // at the first failure.
  return ReadDialogs(root.value("dialogs").toArray(), file, units, pending, why) &&
         ReadMenus(root.value("menus").toArray(), pending, why) &&
         ReadStrings(root.value("strings").toArray(), pending, why) &&
         ReadImages(root.value("images").toArray(), pending, why);
}

// `pending` is moved from, entry by entry.
bool CResourceScript::MergePending(Pending& pending, const std::string& file, std::string* why) {
  if (!CheckReplacements(pending, file, why)) return false;
  for (auto& d : pending.dialogs) {
    // A replaced dialog loses any dialog-unit mark it had, so a new pixel version is never
    // converted again; the new file's marks are added next.
    m_tables.dialogsInDialogUnits.erase(d.id);
    m_keptInDialogUnits.erase(d.id);
    m_tables.dialogs[d.id] = std::move(d);
  }
  m_tables.dialogsInDialogUnits.insert(pending.dialogsInDialogUnits.begin(), pending.dialogsInDialogUnits.end());
  for (auto& m : pending.menus) m_tables.menus[m.id] = std::move(m);
  for (auto& s : pending.strings) m_tables.strings[s.first] = std::move(s.second);
  for (auto& r : pending.images) m_tables.images[r.id] = std::move(r);
  // Every merged entry, replaced or new, now belongs to this file.
  for (const auto& key : pending.keys) m_tables.sources[key.first] = file;
  return true;
}

bool CResourceScript::CheckReplacements(const Pending& pending, const std::string& file, std::string* why) const {
  std::set<EntryKey> seen;
  // Keys look like "dialog 100". An id given twice in one file is refused even when it says
  // "replaces".
  for (const auto& [key, replaces] : pending.keys) {
    const std::string name = key.first + " " + std::to_string(key.second);
    if (!seen.insert(key).second) return Fail(why, name + " is given twice");
    auto owner = m_tables.sources.find(key);
    // A file loaded again replaces its own entries; another area's entry
    // is replaced only where the file says so.
    if (owner != m_tables.sources.end() && owner->second != file && !replaces) {
      return Fail(why, name + " is already defined by " + owner->second + " (say \"replaces\": true to replace it)");
    }
  }
  return true;
}

bool CResourceScript::ReadDialogs(const QJsonArray& array, const std::string& file, UnitsMode units, Pending* out,
                                  std::string* why) {
  std::string unknown;
  for (const auto& value : array) {
    // The name is built before the key check so every error names the dialog, e.g. dialog 100
    // (Options).
    const QJsonObject o = value.toObject();
    DialogTemplate d;
    d.id = o.value("id").toInt();
    d.name = Str(o, "name");
    d.source = file;
    d.caption = Str(o, "caption");
    d.captionZh = Str(o, "captionZh");
    const std::string name = "dialog " + std::to_string(d.id) + " (" + d.name + ")";
    if (!OnlyKeys(o, {"id", "name", "caption", "captionZh", "size", "controls", "font", "units", "replaces"}, &unknown))
      return Fail(why, name + ": unknown key " + unknown);
    // A missing id reads as 0 and is refused.
    if (d.id <= 0 || !ReadSize(o.value("size"), &d.size)) return Fail(why, name + ": bad id or size");
    if (!ReadDialogFont(o, &d)) return Fail(why, name + ": bad font (give {\"face\": ..., \"points\": ...})");
    // Units default to pixels; only "pixels" and "dialog" are accepted.
    const std::string unitsName = o.contains("units") ? Str(o, "units") : "pixels";
    if (unitsName != "pixels" && unitsName != "dialog")
      return Fail(why, name + ": unknown units \"" + unitsName + "\"");
    if (!ReadControls(o.value("controls"), name, &d, why)) return false;
    // In Keep mode only the id is recorded and the rects stay in dialog units. In Convert mode a
    // missing application fails the whole file.
    if (unitsName == "dialog") {
      if (units == UnitsMode::Keep)
        out->dialogsInDialogUnits.push_back(d.id);
      else if (!ConvertDialogUnits(&d))
        return Fail(why, name + ": dialog units need the application");
    }
    out->keys.push_back({{"dialog", d.id}, o.value("replaces").toBool()});
    out->dialogs.push_back(std::move(d));
  }
  return true;
}

bool CResourceScript::ReadMenus(const QJsonArray& array, Pending* out, std::string* why) {
  std::string unknown;
  for (const auto& value : array) {
    const QJsonObject o = value.toObject();
    MenuTemplate m;
    m.id = o.value("id").toInt();
    const std::string name = "menu " + std::to_string(m.id);
    if (!OnlyKeys(o, {"id", "items", "replaces"}, &unknown)) return Fail(why, name + ": unknown key " + unknown);
    // A menu without "items" is an empty menu. `unknown` stays empty when only the id is bad, so
    // the message then lacks a key.
    if (m.id <= 0 || !ReadMenuItems(o.value("items").toArray(), &m.items, &unknown))
      return Fail(why, name + ": bad entry" + (unknown.empty() ? "" : " (unknown key " + unknown + ")"));
    out->keys.push_back({{"menu", m.id}, o.value("replaces").toBool()});
    out->menus.push_back(std::move(m));
  }
  return true;
}

// Missing "en" or "zh" texts read as empty. A bad id is reported without its number.
bool CResourceScript::ReadStrings(const QJsonArray& array, Pending* out, std::string* why) {
  std::string unknown;
  for (const auto& value : array) {
    const QJsonObject o = value.toObject();
    const int id = o.value("id").toInt();
    const std::string name = "string " + std::to_string(id);
    if (!OnlyKeys(o, {"id", "en", "zh", "replaces"}, &unknown)) return Fail(why, name + ": unknown key " + unknown);
    if (id <= 0) return Fail(why, "string: bad id");
    out->keys.push_back({{"string", id}, o.value("replaces").toBool()});
    out->strings.push_back({id, {Str(o, "en"), Str(o, "zh")}});
  }
  return true;
}

bool CResourceScript::ReadImages(const QJsonArray& array, Pending* out, std::string* why) {
  std::string unknown;
  for (const auto& value : array) {
    const QJsonObject o = value.toObject();
    ImageRecipe base;
    base.look = Str(o, "look");
    // Errors name a set by its first id, or by "id" otherwise.
    const std::string name = "image " + (o.contains("ids") ? std::to_string(o.value("ids").toArray().first().toInt())
                                                           : std::to_string(o.value("id").toInt()));
    // The allowed keys come from the image generator, so its recipes decide what an entry may
    // hold.
    if (!OnlyKeys(o, CImageGenerator::RecipeKeys(), &unknown)) return Fail(why, name + ": unknown key " + unknown);
    if (!CImageGenerator::KnowsLook(base.look)) return Fail(why, name + ": unknown look \"" + base.look + "\"");
    base.caption = Str(o, "caption");
    base.captionZh = Str(o, "captionZh");
    base.colour = Str(o, "colour");
    // Defaults: format BITMAP, state normal, slot -1.
    base.format = o.contains("format") ? Str(o, "format") : "BITMAP";
    base.state = o.contains("state") ? Str(o, "state") : "normal";
    base.slot = o.value("slot").toInt(-1);
    if (base.format != "BITMAP" && base.format != "PNG") return Fail(why, name + ": unknown format " + base.format);
    if (!ReadSize(o.value("size"), &base.size)) return Fail(why, name + ": bad size");
    if (!ReadImageExtras(o, &base, &unknown)) return Fail(why, name + ": " + unknown);
    // One entry may describe a set: "ids" with one state each from "states".
    std::vector<ImageRecipe> set;
    // With "ids" the state is taken per copy from "states"; e.g. ids [11, 12] and states
    // ["normal", "pressed"] give two recipes sharing everything else.
    if (o.contains("ids")) {
      const QJsonArray ids = o.value("ids").toArray();
      const QJsonArray states = o.value("states").toArray();
      if (ids.size() != states.size()) return Fail(why, name + ": ids and states differ in length");
      for (int i = 0; i < ids.size(); ++i) {
        ImageRecipe r = base;
        r.id = ids[i].toInt();
        r.state = states[i].toString().toStdString();
        set.push_back(r);
      }
    } else {
      base.id = o.value("id").toInt();
      set.push_back(base);
    }
    // Each recipe needs a positive id and a state its look knows. Entries pushed before a failure
    // do no harm, since a failed file's Pending is dropped whole.
    for (auto& r : set) {
      if (r.id <= 0) return Fail(why, name + ": bad id");
      if (!CImageGenerator::KnowsState(r.look, r.state))
        return Fail(why,
                    "image " + std::to_string(r.id) + ": look \"" + r.look + "\" has no state \"" + r.state + "\"");
      out->keys.push_back({{"image", r.id}, o.value("replaces").toBool()});
      out->images.push_back(std::move(r));
    }
  }
  return true;
}

const DialogTemplate* CResourceScript::FindDialog(int id) const {
  // The first lookup of a kept dialog converts it, and may drop it and return null when no
  // application exists yet.
  ConvertKeptDialogUnits(id);
  auto it = m_tables.dialogs.find(id);
  return it == m_tables.dialogs.end() ? nullptr : &it->second;
}

const MenuTemplate* CResourceScript::FindMenu(int id) const {
  auto it = m_tables.menus.find(id);
  return it == m_tables.menus.end() ? nullptr : &it->second;
}

const ImageRecipe* CResourceScript::FindImage(int id) const {
  auto it = m_tables.images.find(id);
  return it == m_tables.images.end() ? nullptr : &it->second;
}

// An unknown id gives an empty string. ScriptText chooses between the two texts by `chinese`.
std::string CResourceScript::LoadString(int id, bool chinese) const {
  auto it = m_tables.strings.find(id);
  if (it == m_tables.strings.end()) return {};
  const auto& [en, zh] = it->second;
  return ScriptText(chinese, zh, en);
}
