/*
 * Turns resource tables into a versioned byte blob and reads them back. ScriptWriter emits the
 * header and then a sorted table of source file names, so that later sections can name a file by
 * its index. After that come dialogs, menus, strings, images and sources, each in its map's id
 * order. ScriptReader reads the same sections in the same order. It checks each count against the
 * bytes left and each id against the one before, and it marks the file indexes that entries use,
 * so a name no entry uses fails the read. CCompiledScript::Read moves a scratch table set out only
 * when the whole read succeeds.
 */
#include "CompiledScript.h"

#include "WindowStyles.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <set>
#include <tuple>
#include <utility>

namespace {

constexpr std::array<std::uint8_t, 4> kMagic = {'K', 'T', 'V', 'R'};

// Entry kinds by their code; in the order of their names, so the sources
// table sorted by (code, id) is sorted as its map is.
constexpr std::array<const char*, 4> kKinds = {"dialog", "image", "menu", "string"};

// The fewest bytes each kind of record takes, so a count can be checked
// against the bytes left before anything is reserved for it.
constexpr std::size_t kTextBytes = 4;
// For example, a control's fields (id, class, rectangle, style, two captions, flags) take at least
// 4 + 4 + 16 + 4 + 8 + 1 = 37 bytes when every text is empty.
constexpr std::size_t kRectBytes = 16;
constexpr std::size_t kSizeBytes = 8;
constexpr std::size_t kFileBytes = kTextBytes;
constexpr std::size_t kDialogBytes = 4 + 2 * kTextBytes + 4 + kTextBytes + 4 + kSizeBytes + 2 * kTextBytes + 1 + 4;
constexpr std::size_t kControlBytes = 4 + kTextBytes + kRectBytes + 4 + 2 * kTextBytes + 1;
constexpr std::size_t kMenuBytes = 4 + 4;
constexpr std::size_t kMenuItemBytes = 4 + 2 * kTextBytes + 4;
constexpr std::size_t kStringBytes = 4 + 2 * kTextBytes;
constexpr std::size_t kImageBytes = 4 + kSizeBytes + 6 * kTextBytes + 4 + 4 + 4 + kTextBytes + 4;
constexpr std::size_t kBoxBytes = kRectBytes + 3 * kTextBytes;
// A source record is one kind code, one id and one file index: 1 + 4 + 4 = 9 bytes.
constexpr std::size_t kSourceBytes = 1 + 4 + 4;

// The dialog and control flag bytes hold only these bits; reading refuses any other bit that is
// set.
constexpr std::uint8_t kDialogInUnits = 1;
constexpr std::uint8_t kControlHidden = 1;
constexpr std::uint8_t kControlDisabled = 2;

// Image recipes and their text boxes share this alignment set.
bool KnownAlign(const std::string& align) { return align == "left" || align == "center" || align == "right"; }
bool KnownFormat(const std::string& format) { return format == "BITMAP" || format == "PNG"; }

// The script's own fields on top of the shared byte layout: rectangles and
// sizes, whose coordinates stay within kMaxCoordinate.
class ScriptBytesWriter : public CByteWriter {
public:
  // Four signed 32-bit numbers in the order x, y, width, height, the order ScriptBytesReader::Rect
  // reads them back.
  void Rect(const QRect& r) {
    I32(r.x());
    I32(r.y());
    I32(r.width());
    I32(r.height());
  }
  void Size(const QSize& s) {
    I32(s.width());
    I32(s.height());
  }
};

class ScriptBytesReader : public CByteReader {
public:
  using CByteReader::CByteReader;

  // Reads one signed 32-bit number and refuses it outside plus or minus kMaxCoordinate (1 << 20,
  // that is 1048576).
  bool Coordinate(int* v) {
    if (!I32(v)) return false;
    if (*v < -CCompiledScript::kMaxCoordinate || *v > CCompiledScript::kMaxCoordinate)
      return Fail("a coordinate out of range");
    return true;
  }
  // Zero width or height passes here; text boxes refuse an empty rectangle on their own.
  bool Rect(QRect* r) {
    int x = 0, y = 0, w = 0, h = 0;
    if (!Coordinate(&x) || !Coordinate(&y) || !Coordinate(&w) || !Coordinate(&h)) return false;
    if (w < 0 || h < 0) return Fail("a rectangle of negative size");
    *r = QRect(x, y, w, h);
    return true;
  }
  // Sizes are never empty.
  bool Size(QSize* s) {
    int w = 0, h = 0;
    if (!Coordinate(&w) || !Coordinate(&h)) return false;
    if (w <= 0 || h <= 0) return Fail("an empty size");
    *s = QSize(w, h);
    return true;
  }
};

// ---- writing ----

class ScriptWriter {
public:
  // Keeps a reference only, so the tables must outlive this writer and its Write call.
  explicit ScriptWriter(const ResourceTables& tables) : m_tables(tables) {}

  // The section order here must match ScriptReader::Read exactly; nothing in the bytes marks where
  // a section starts.
  std::vector<std::uint8_t> Write() {
    m_out.Bytes(kMagic.data(), kMagic.size());
    m_out.U32(CCompiledScript::kVersion);
    WriteFiles();
    WriteDialogs();
    WriteMenus();
    WriteStrings();
    WriteImages();
    WriteSources();
    return m_out.Take();
  }

private:
  // A std::set sorts and deduplicates the names, which gives the strictly ascending order that
  // ReadFiles demands. It must run before the dialog and source sections, because they look each
  // name up in m_files.
  void WriteFiles() {
    std::set<std::string> names;
    for (const auto& [key, file] : m_tables.sources) names.insert(file);
    for (const auto& [id, d] : m_tables.dialogs) names.insert(d.source);
    m_out.Count(names.size());
    for (const std::string& name : names) {
      // The map's size before the insert is the next index, so the names get 0, 1, 2 in sorted
      // order.
      m_files.emplace(name, static_cast<std::uint32_t>(m_files.size()));
      m_out.Text(name);
    }
  }

  void WriteDialogs() {
    m_out.Count(m_tables.dialogs.size());
    for (const auto& [id, d] : m_tables.dialogs) {
      m_out.I32(id);
      m_out.Text(d.name);
      // at() finds every dialog source, because WriteFiles gathered exactly these names.
      m_out.U32(m_files.at(d.source));
      m_out.Text(d.fontFace);
      m_out.I32(d.fontPoints);
      m_out.Size(d.size);
      m_out.Text(d.caption);
      m_out.Text(d.captionZh);
      // The set of dialogs given in dialog units travels as a flag bit on each dialog rather than
      // as a table of its own.
      m_out.U8(m_tables.dialogsInDialogUnits.count(id) ? kDialogInUnits : 0);
      m_out.Count(d.controls.size());
      for (const ControlTemplate& c : d.controls) WriteControl(c);
    }
  }

  void WriteControl(const ControlTemplate& c) {
    m_out.I32(c.id);
    m_out.Text(c.className);
    m_out.Rect(c.rect);
    m_out.U32(c.style);
    m_out.Text(c.caption);
    m_out.Text(c.captionZh);
    m_out.U8(static_cast<std::uint8_t>((c.hidden ? kControlHidden : 0) | (c.disabled ? kControlDisabled : 0)));
  }

  void WriteMenus() {
    m_out.Count(m_tables.menus.size());
    for (const auto& [id, m] : m_tables.menus) {
      m_out.I32(id);
      WriteMenuItems(m.items);
    }
  }

  // Writes each item's children right after it, depth first, in the same shape that ReadMenuItems
  // recurses.
  void WriteMenuItems(const std::vector<MenuItemTemplate>& items) {
    m_out.Count(items.size());
    for (const MenuItemTemplate& item : items) {
      m_out.I32(item.id);
      m_out.Text(item.text);
      m_out.Text(item.textZh);
      WriteMenuItems(item.items);
    }
  }

  void WriteStrings() {
    m_out.Count(m_tables.strings.size());
    for (const auto& [id, texts] : m_tables.strings) {
      m_out.I32(id);
      m_out.Text(texts.first);
      m_out.Text(texts.second);
    }
  }

  void WriteImages() {
    m_out.Count(m_tables.images.size());
    for (const auto& [id, r] : m_tables.images) {
      m_out.I32(id);
      m_out.Size(r.size);
      // These six texts must stay in the same order as the list in ReadImage.
      for (const std::string* text : {&r.look, &r.state, &r.caption, &r.captionZh, &r.colour, &r.format})
        m_out.Text(*text);
      m_out.I32(r.slot);
      WriteBoxes(r.groups);
      WriteBoxes(r.labels);
      m_out.Text(r.align);
      m_out.I32(r.textSize);
    }
  }

  void WriteBoxes(const std::vector<ImageTextBox>& boxes) {
    m_out.Count(boxes.size());
    for (const ImageTextBox& box : boxes) {
      m_out.Rect(box.rect);
      m_out.Text(box.text);
      m_out.Text(box.textZh);
      m_out.Text(box.align);
    }
  }

  void WriteSources() {
    m_out.Count(m_tables.sources.size());
    for (const auto& [key, file] : m_tables.sources) {
      // The code is the kind's index in kKinds; the names are distinct, so at most one of them
      // matches.
      std::uint8_t code = 0xFF;  // an unknown kind, which reading refuses
      for (std::size_t i = 0; i < kKinds.size(); ++i) {
        if (key.first == kKinds[i]) code = static_cast<std::uint8_t>(i);
      }
      m_out.U8(code);
      m_out.I32(key.second);
      m_out.U32(m_files.at(file));
    }
  }

  const ResourceTables& m_tables;
  ScriptBytesWriter m_out;
  // Maps each file name to its index in the written file table.
  std::map<std::string, std::uint32_t> m_files;
};

// ---- reading ----

class ScriptReader {
public:
  ScriptReader(const std::uint8_t* data, std::size_t size) : m_in(data, size) {}

  // The sections short-circuit, so the first failure leaves its reason in m_in. After all sections
  // succeed, every file must be used and no byte may remain.
  bool Read(ResourceTables* out) {
    if (!ReadHeader() || !ReadFiles() || !ReadDialogs(out) || !ReadMenus(out) || !ReadStrings(out) ||
        !ReadImages(out) || !ReadSources(out))
      return false;
    if (std::find(m_fileUsed.begin(), m_fileUsed.end(), false) != m_fileUsed.end())
      return m_in.Fail("a file that no entry names");
    // Succeeds only at the exact end; otherwise it returns whatever Fail returns, which the bool
    // functions here treat as failure.
    return m_in.AtEnd() || m_in.Fail("bytes after the end");
  }
  const std::string& Error() const { return m_in.Error(); }

private:
  bool ReadHeader() {
    std::array<std::uint8_t, 4> magic{};
    // Checking Left first gives short input the "not a compiled script" reason instead of a
    // generic read failure.
    if (m_in.Left() < magic.size() || !m_in.Bytes(magic.data(), magic.size()) || magic != kMagic)
      return m_in.Fail("not a compiled script");
    std::uint32_t version = 0;
    if (!m_in.U32(&version)) return false;
    if (version != CCompiledScript::kVersion)
      return m_in.Fail("version " + std::to_string(version) + ", not " + std::to_string(CCompiledScript::kVersion));
    return true;
  }

  bool ReadFiles() {
    std::uint32_t n = 0;
    // Count weighs n against the bytes left at kFileBytes each before resize allocates anything.
    if (!m_in.Count(kFileBytes, &n)) return false;
    m_files.resize(n);
    m_fileUsed.assign(n, false);
    for (std::size_t i = 0; i < m_files.size(); ++i) {
      if (!m_in.Text(&m_files[i])) return false;
      // Strict ascent refuses duplicate names and any order other than the writer's sorted one.
      if (i > 0 && !(m_files[i - 1] < m_files[i])) return m_in.Fail("file names out of order");
    }
    return true;
  }

  // Marks the index as used, so Read can refuse a file table entry that nothing names.
  bool ReadFile(std::string* name) {
    std::uint32_t index = 0;
    if (!m_in.U32(&index)) return false;
    if (index >= m_files.size()) return m_in.Fail("a file index past the file table");
    m_fileUsed[index] = true;
    *name = m_files[index];
    return true;
  }

  // A table of entries by id: its count, then each entry, made in place at
  // the table's end once its id is read and checked, its fields read by
  // `readEntry(id, entry)`. Ids are positive and ascend, so no id is given
  // twice.
  template <typename Entry, typename ReadEntry>
  bool ReadTable(std::map<int, Entry>* table, std::size_t recordBytes, const char* refusal, ReadEntry readEntry) {
    // The count is checked against recordBytes per entry before any entry is made.
    std::uint32_t n = 0;
    if (!m_in.Count(recordBytes, &n)) return false;
    for (std::uint32_t i = 0; i < n; ++i) {
      // The previous id of an empty table is 0, so one test refuses both non-positive ids and ids
      // that do not rise. For example, ids 3 then 7 pass, while 3 then 3 or 7 then 5 fail.
      const int previous = table->empty() ? 0 : table->rbegin()->first;
      int id = 0;
      if (!m_in.I32(&id)) return false;
      if (id <= 0 || id <= previous) return m_in.Fail(refusal);
      // The id is larger than every key so far, so the end is the right hint. The entry is
      // default-constructed and then filled in place by readEntry.
      auto entry =
          table->emplace_hint(table->end(), std::piecewise_construct, std::forward_as_tuple(id), std::tuple<>());
      if (!readEntry(id, entry->second)) return false;
    }
    return true;
  }

  bool ReadDialogs(ResourceTables* out) {
    return ReadTable(&out->dialogs, kDialogBytes, "dialog ids out of order or not positive",
                     [&](int id, DialogTemplate& d) { return ReadDialog(id, &d, &out->dialogsInDialogUnits); });
  }

  // The field order matches WriteDialogs: name, file index, font face, points, size, two captions,
  // flags, then controls.
  bool ReadDialog(int id, DialogTemplate* d, std::set<int>* inDialogUnits) {
    d->id = id;
    std::uint8_t flags = 0;
    if (!m_in.Text(&d->name) || !ReadFile(&d->source) || !m_in.Text(&d->fontFace) || !m_in.I32(&d->fontPoints) ||
        !m_in.Size(&d->size) || !m_in.Text(&d->caption) || !m_in.Text(&d->captionZh) || !m_in.U8(&flags))
      return false;
    if (flags & ~kDialogInUnits) return m_in.Fail("unknown dialog flags");
    // An empty face needs 0 points, while a named face needs 1 to 99; for example, an empty face
    // with 8 points is refused.
    const bool fontOk = d->fontFace.empty() ? d->fontPoints == 0 : d->fontPoints > 0 && d->fontPoints < 100;
    if (!fontOk) return m_in.Fail("a bad dialog font");
    // Ids ascend, so each insert goes at the set's end.
    if (flags & kDialogInUnits) inDialogUnits->insert(inDialogUnits->end(), id);
    return ReadControls(&d->controls);
  }

  // Controls keep their written order with no id check; the count is still weighed against
  // kControlBytes before resize.
  bool ReadControls(std::vector<ControlTemplate>* controls) {
    std::uint32_t n = 0;
    if (!m_in.Count(kControlBytes, &n)) return false;
    controls->resize(n);
    for (ControlTemplate& c : *controls) {
      std::uint8_t flags = 0;
      if (!m_in.I32(&c.id) || !m_in.Text(&c.className) || !m_in.Rect(&c.rect) || !m_in.U32(&c.style) ||
          !m_in.Text(&c.caption) || !m_in.Text(&c.captionZh) || !m_in.U8(&flags))
        return false;
      if (flags & ~(kControlHidden | kControlDisabled)) return m_in.Fail("unknown control flags");
      if (c.className.empty()) return m_in.Fail("a control without a class");
      c.hidden = flags & kControlHidden;
      c.disabled = flags & kControlDisabled;
      // The WS_DISABLED style requires the disabled flag. The disabled flag without that style is
      // allowed.
      if ((c.style & WS_DISABLED) && !c.disabled) return m_in.Fail("a disabled style on an enabled control");
    }
    return true;
  }

  bool ReadMenus(ResourceTables* out) {
    return ReadTable(&out->menus, kMenuBytes, "menu ids out of order or not positive", [this](int id, MenuTemplate& m) {
      m.id = id;
      // Top-level items are at depth 1.
      return ReadMenuItems(&m.items, 1);
    });
  }

  bool ReadMenuItems(std::vector<MenuItemTemplate>* items, int depth) {
    std::uint32_t n = 0;
    if (!m_in.Count(kMenuItemBytes, &n)) return false;
    // Items may exist down to depth kMaxMenuDepth (16). An item list at depth 17 is refused only
    // when it is non-empty, so the deepest items can still carry an empty child count.
    if (n > 0 && depth > CCompiledScript::kMaxMenuDepth) return m_in.Fail("menus nested too deep");
    items->resize(n);
    for (MenuItemTemplate& item : *items) {
      if (!m_in.I32(&item.id) || !m_in.Text(&item.text) || !m_in.Text(&item.textZh) ||
          !ReadMenuItems(&item.items, depth + 1))
        return false;
    }
    return true;
  }

  bool ReadStrings(ResourceTables* out) {
    return ReadTable(&out->strings, kStringBytes, "string ids out of order or not positive",
                     [this](int, std::pair<std::string, std::string>& texts) {
                       return m_in.Text(&texts.first) && m_in.Text(&texts.second);
                     });
  }

  bool ReadImages(ResourceTables* out) {
    return ReadTable(&out->images, kImageBytes, "image ids out of order or not positive",
                     [this](int id, ImageRecipe& r) { return ReadImage(id, &r); });
  }

  bool ReadImage(int id, ImageRecipe* r) {
    r->id = id;
    if (!m_in.Size(&r->size)) return false;
    for (std::string* text : {&r->look, &r->state, &r->caption, &r->captionZh, &r->colour, &r->format}) {
      if (!m_in.Text(text)) return false;
    }
    if (!m_in.I32(&r->slot) || !ReadBoxes(&r->groups) || !ReadBoxes(&r->labels) || !m_in.Text(&r->align) ||
        !m_in.I32(&r->textSize))
      return false;
    // Format and alignment are checked only after every field is read, so these reasons report
    // content rather than truncation.
    if (!KnownFormat(r->format)) return m_in.Fail("an unknown image format");
    if (!KnownAlign(r->align)) return m_in.Fail("an unknown alignment");
    return true;
  }

  bool ReadBoxes(std::vector<ImageTextBox>* boxes) {
    std::uint32_t n = 0;
    if (!m_in.Count(kBoxBytes, &n)) return false;
    boxes->resize(n);
    for (ImageTextBox& box : *boxes) {
      if (!m_in.Rect(&box.rect) || !m_in.Text(&box.text) || !m_in.Text(&box.textZh) || !m_in.Text(&box.align))
        return false;
      // Rect has already refused negative sizes, so this refuses a box whose width or height is 0.
      if (box.rect.isEmpty()) return m_in.Fail("an empty text box");
      if (!KnownAlign(box.align)) return m_in.Fail("an unknown alignment");
    }
    return true;
  }

  bool ReadSources(ResourceTables* out) {
    std::uint32_t n = 0;
    if (!m_in.Count(kSourceBytes, &n)) return false;
    for (std::uint32_t i = 0; i < n; ++i) {
      std::uint8_t code = 0;
      int id = 0;
      std::string file;
      if (!m_in.U8(&code) || !m_in.I32(&id) || !ReadFile(&file)) return false;
      if (code >= kKinds.size()) return m_in.Fail("an unknown entry kind");
      ResourceTables::EntryKey key{kKinds[code], id};
      // Keys compare as (kind name, id) pairs. For example, ("dialog", 5) followed by ("image", 1)
      // passes, while ("image", 1) followed by ("dialog", 9) fails.
      if (id <= 0 || (!out->sources.empty() && !(out->sources.rbegin()->first < key)))
        return m_in.Fail("source entries out of order or not positive");
      // The order check above guarantees that the new key belongs at the end.
      out->sources.emplace_hint(out->sources.end(), std::move(key), std::move(file));
    }
    return true;
  }

  ScriptBytesReader m_in;
  std::vector<std::string> m_files;
  // One flag per file table entry, set by ReadFile.
  std::vector<bool> m_fileUsed;
};

}  // namespace

// A fresh writer each time, so the file index map never carries over between calls.
std::vector<std::uint8_t> CCompiledScript::Write(const ResourceTables& tables) { return ScriptWriter(tables).Write(); }

// Reads into a scratch set so that a failure partway through never leaves the caller with
// half-filled tables.
bool CCompiledScript::Read(const std::uint8_t* data, std::size_t size, ResourceTables* tables, std::string* why) {
  ScriptReader reader(data, size);
  ResourceTables read;
  if (!reader.Read(&read)) {
    *tables = {};
    if (why) *why = reader.Error();
    return false;
  }
  *tables = std::move(read);
  return true;
}
