/*
 * Moves texts between the program's UTF-8 and the GBK bytes of fixed device fields through
 * TextCodec. Reads take the bytes before the first NUL, decode them leniently and trim ASCII
 * whitespace. Writes encode the whole text, accept it only when its GBK bytes are fewer than the
 * field size, and zero-fill the rest. StringToBytes adds a shell message on refusal;
 * WriteTextField does not. The rest shapes preset names: the default name per language, names cut
 * to a byte budget, and duplicate checks against g_Presets.
 */
#include "model/FixedText.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

#include "model/DataDefine.h"
#include "model/IShellServices.h"
#include "model/LangText.h"
#include "platform/TextCodec.h"

namespace {

constexpr const char* kCustomNameCn = "自定义";

// Device names may hold bytes that are not GBK (a dangling lead byte where a
// field was cut, or junk): such bytes show as '?', the rest is kept.
std::string GbkToUtf8Lenient(const std::string& gbk) {
  // Valid input is decoded in one call; only a string that fails to decode takes the byte-by-byte
  // walk below.
  if (TextConversion whole = GbkToUtf8(gbk)) return whole.text;
  std::string out;
  for (size_t i = 0; i < gbk.size();) {
    const unsigned char c = static_cast<unsigned char>(gbk[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    // A lead byte is tried with its follower first. If the pair fails, one byte is consumed, so
    // the follower gets its own try next.
    if (i + 1 < gbk.size()) {
      if (TextConversion pair = GbkToUtf8(std::string_view(gbk).substr(i, 2))) {
        out += pair.text;
        i += 2;
        continue;
      }
    }
    if (TextConversion single = GbkToUtf8(std::string_view(gbk).substr(i, 1))) {
      out += single.text;
    } else if (i + 1 < gbk.size()) {
      out.push_back('?');
    }  // a lead byte at the very end is half a character: dropped
    ++i;
  }
  return out;
}

std::optional<std::string> EncodeGbk(const std::string& utf8) {
  TextConversion gbk = Utf8ToGbk(utf8);
  if (!gbk) return std::nullopt;
  return gbk.text;
}

bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

bool IsTrimSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// strnlen stops at n, so a field with no NUL gives n bytes and is not read past. Null bytes or n
// <= 0 give empty text.
std::string FieldText(const BYTE* bytes, int n) {
  if (!bytes || n <= 0) return std::string();
  const char* p = reinterpret_cast<const char*>(bytes);
  size_t len = strnlen(p, static_cast<size_t>(n));
  return TrimText(GbkToUtf8Lenient(std::string(p, len)));
}

}  // namespace

std::string TrimText(const std::string& text) {
  auto first = std::find_if_not(text.begin(), text.end(), IsTrimSpace);
  auto last = std::find_if_not(text.rbegin(), text.rend(), IsTrimSpace).base();
  // An empty or all-space text leaves first at or past last and yields an empty string.
  return first < last ? std::string(first, last) : std::string();
}

// size - 1 leaves out the field's last byte; size 1 or less gives empty text.
std::string BytesToString(const BYTE* bytes, int size) { return FieldText(bytes, size - 1); }

std::string BytesToStringAll(const BYTE* bytes, int n) { return FieldText(bytes, n); }

BOOL TextFitsField(const std::string& text, int size) {
  auto gbk = EncodeGbk(text);
  return gbk && static_cast<int>(gbk->size()) < size;
}

BOOL TextHasDeviceForm(const std::string& text) { return EncodeGbk(text) ? TRUE : FALSE; }

// Trimmed before the cut, so spaces left where characters went never take
// the place of the characters after them.
std::string DeviceNameFrom(const std::string& text, int maxBytes) {
  if (maxBytes <= 0) return std::string();
  std::string name = text;
  // Control characters go first. The first Utf8KeptInGbk pass has no byte limit, and the second
  // applies maxBytes.
  std::erase_if(name, IsControl);
  name = TrimText(Utf8KeptInGbk(name, std::numeric_limits<std::size_t>::max()));
  return TrimText(Utf8KeptInGbk(name, static_cast<std::size_t>(maxBytes)));
}

std::string PresetNameAsShown(const std::string& name) {
  if (name != g_strDefaultPresetName) return name;
  return LangText(Zh(kCustomNameCn), En(name));
}

std::string PresetNameAfterLanguageChange(const std::string& shown) {
  // The Chinese default is mapped back to g_strDefaultPresetName first, so the default is shown
  // again in the new language from either form.
  return PresetNameAsShown(shown == kCustomNameCn ? g_strDefaultPresetName : shown);
}

BOOL WriteTextField(BYTE* dest, int size, const std::string& text) {
  if (!dest || size <= 0) return FALSE;
  auto gbk = EncodeGbk(text);
  // Checked before writing, so a refused text leaves dest untouched; a text of exactly size GBK
  // bytes is refused.
  if (!gbk || static_cast<int>(gbk->size()) >= size) return FALSE;
  std::memset(dest, 0, static_cast<size_t>(size));
  std::memcpy(dest, gbk->data(), gbk->size());
  return TRUE;
}

void ShowFieldTextError(const std::string& text) {
  // Encodability alone picks the message: an encodable text is reported as too long.
  const bool storable = TextHasDeviceForm(text) != FALSE;
  const std::string error = storable ? LangText(Zh(CHAR_LEN_ERROR_CN), En(CHAR_LEN_ERROR_EN))
                                     : LangText(Zh(CHAR_SET_ERROR_CN), En(CHAR_SET_ERROR_EN));
  ShellMessageBox(error, MSGBOX_TYPE_OK, LangPromptCode());
}

BOOL StringToBytes(BYTE* dest, int size, const std::string& text) {
  if (!dest || size <= 0) return FALSE;
  if (WriteTextField(dest, size, text)) return TRUE;
  ShowFieldTextError(text);
  return FALSE;
}

BOOL StringToField(BYTE* dest, const std::string& text, int size) { return StringToBytes(dest, size, text); }

BOOL IsNameUsed(int selfIndex, const BYTE* name, BOOL bStoredPresets, int len) {
  if (!bStoredPresets || !name || len <= 0) return FALSE;
  len = std::min(len, PRESET_NAME_SIZE);
  for (int i = 0; i < STORED_PRESET_COUNT; ++i) {
    // The preset being renamed is skipped so its own name never counts as taken; len was first
    // capped at PRESET_NAME_SIZE.
    if (i == selfIndex) continue;
    if (std::memcmp(g_Presets[i].abyName, name, static_cast<size_t>(len)) == 0) return TRUE;
  }
  return FALSE;
}

BOOL IsBlank(const std::string& text) { return TrimText(text).empty(); }
