#include "ResourceScript.h"

#include "WindowStyles.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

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

std::string Str(const QJsonObject& o, const char* key) { return o.value(key).toString().toStdString(); }

bool ReadRect(const QJsonValue& v, QRect* out) {
  const QJsonArray a = v.toArray();
  if (a.size() != 4) return false;
  *out = QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt());
  return out->width() >= 0 && out->height() >= 0;
}

bool ReadSize(const QJsonValue& v, QSize* out) {
  const QJsonArray a = v.toArray();
  if (a.size() != 2) return false;
  *out = QSize(a[0].toInt(), a[1].toInt());
  return out->width() > 0 && out->height() > 0;
}

bool ReadStyle(const QJsonValue& v, UINT* out) {
  if (v.isUndefined() || v.isNull()) {
    *out = 0;
    return true;
  }
  if (v.isDouble()) {
    // Only whole numbers that fit 32 bits are style bits; anything else
    // would convert to arbitrary bits (or be undefined).
    const double d = v.toDouble();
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

// The "groups" (caption) or "labels" (text) of a page image.
bool ReadTextBoxes(const QJsonValue& v, const char* textKey, std::vector<ImageTextBox>* out) {
  for (const auto& value : v.toArray()) {
    const QJsonObject o = value.toObject();
    ImageTextBox box;
    if (!ReadRect(o.value("rect"), &box.rect)) return false;
    box.text = Str(o, textKey);
    box.textZh = Str(o, (std::string(textKey) + "Zh").c_str());
    box.align = o.contains("align") ? Str(o, "align") : "center";
    if (box.align != "left" && box.align != "center" && box.align != "right") return false;
    out->push_back(std::move(box));
  }
  return true;
}

bool ReadMenuItems(const QJsonArray& array, std::vector<MenuItemTemplate>* out) {
  for (const auto& value : array) {
    const QJsonObject o = value.toObject();
    MenuItemTemplate item;
    item.id = o.value("id").toInt();
    item.text = Str(o, "text");
    item.textZh = Str(o, "textZh");
    if (o.contains("items") && !ReadMenuItems(o.value("items").toArray(), &item.items)) return false;
    out->push_back(std::move(item));
  }
  return true;
}

}  // namespace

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
  static CResourceScript* script = [] {
    auto* s = new CResourceScript;
    s->LoadEmbedded();
    return s;
  }();
  return *script;
}

void CResourceScript::LoadEmbedded() {
  for (const char* section : {":/res/dialogs", ":/res/menus", ":/res/strings", ":/res/images"}) {
    QDir dir(section);
    const auto files = dir.entryList({"*.json"}, QDir::Files, QDir::Name);
    for (const QString& name : files) {
      QFile f(dir.filePath(name));
      std::string error;
      if (!f.open(QIODevice::ReadOnly) || !MergeJson(f.readAll(), &error, dir.filePath(name).toStdString())) {
        m_loadErrors += dir.filePath(name).toStdString() + ": " + (error.empty() ? "unreadable" : error) + "\n";
      }
    }
  }
}

bool CResourceScript::MergeJson(const QByteArray& json, std::string* error, const std::string& source) {
  auto fail = [error](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  QJsonParseError parseError;
  const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
  if (doc.isNull() || !doc.isObject()) return fail("not a JSON object: " + parseError.errorString().toStdString());
  const QJsonObject root = doc.object();

  // Read everything first, so a bad entry merges nothing.
  std::vector<DialogTemplate> dialogs;
  for (const auto& value : root.value("dialogs").toArray()) {
    const QJsonObject o = value.toObject();
    DialogTemplate d;
    d.id = o.value("id").toInt();
    d.name = Str(o, "name");
    d.source = source.empty() ? "(script)" : source;
    d.caption = Str(o, "caption");
    d.captionZh = Str(o, "captionZh");
    if (d.id <= 0 || !ReadSize(o.value("size"), &d.size)) return fail("dialog " + d.name + ": bad id or size");
    for (const auto& cv : o.value("controls").toArray()) {
      const QJsonObject c = cv.toObject();
      ControlTemplate ct;
      ct.id = c.value("id").toInt();
      ct.className = Str(c, "class");
      ct.caption = Str(c, "caption");
      ct.captionZh = Str(c, "captionZh");
      ct.hidden = c.value("hidden").toBool();
      ct.disabled = c.value("disabled").toBool();
      if (ct.className.empty() || !ReadRect(c.value("rect"), &ct.rect))
        return fail("dialog " + d.name + ": control " + std::to_string(ct.id) + " lacks class or rect");
      if (!ReadStyle(c.value("style"), &ct.style))
        return fail("dialog " + d.name + ": control " + std::to_string(ct.id) + " has an unknown style");
      if (ct.style & WS_DISABLED) ct.disabled = true;
      if (d.FindControl(ct.id) && ct.id != -1 && ct.id != 0xFFFF)
        return fail("dialog " + d.name + ": control id " + std::to_string(ct.id) + " twice");
      d.controls.push_back(std::move(ct));
    }
    dialogs.push_back(std::move(d));
  }

  std::vector<MenuTemplate> menus;
  for (const auto& value : root.value("menus").toArray()) {
    const QJsonObject o = value.toObject();
    MenuTemplate m;
    m.id = o.value("id").toInt();
    if (m.id <= 0 || !ReadMenuItems(o.value("items").toArray(), &m.items)) return fail("menu: bad entry");
    menus.push_back(std::move(m));
  }

  std::vector<std::pair<int, std::pair<std::string, std::string>>> strings;
  for (const auto& value : root.value("strings").toArray()) {
    const QJsonObject o = value.toObject();
    int id = o.value("id").toInt();
    if (id <= 0) return fail("string: bad id");
    strings.push_back({id, {Str(o, "en"), Str(o, "zh")}});
  }

  std::vector<ImageRecipe> images;
  for (const auto& value : root.value("images").toArray()) {
    const QJsonObject o = value.toObject();
    ImageRecipe base;
    base.look = Str(o, "look");
    base.caption = Str(o, "caption");
    base.captionZh = Str(o, "captionZh");
    base.colour = Str(o, "colour");
    base.format = o.contains("format") ? Str(o, "format") : "BITMAP";
    base.state = o.contains("state") ? Str(o, "state") : "normal";
    base.slot = o.value("slot").toInt(-1);
    if (!ReadSize(o.value("size"), &base.size) || base.look.empty()) return fail("image: bad size or look");
    if (!ReadTextBoxes(o.value("groups"), "caption", &base.groups) ||
        !ReadTextBoxes(o.value("labels"), "text", &base.labels))
      return fail("image: bad group or label");
    // One entry may describe a set: "ids" with one state each from "states".
    if (o.contains("ids")) {
      const QJsonArray ids = o.value("ids").toArray();
      const QJsonArray states = o.value("states").toArray();
      if (ids.size() != states.size()) return fail("image set: ids and states differ in length");
      for (int i = 0; i < ids.size(); ++i) {
        ImageRecipe r = base;
        r.id = ids[i].toInt();
        r.state = states[i].toString().toStdString();
        if (r.id <= 0) return fail("image set: bad id");
        images.push_back(r);
      }
    } else {
      base.id = o.value("id").toInt();
      if (base.id <= 0) return fail("image: bad id");
      images.push_back(base);
    }
  }

  for (auto& d : dialogs) m_dialogs[d.id] = std::move(d);
  for (auto& m : menus) m_menus[m.id] = std::move(m);
  for (auto& s : strings) m_strings[s.first] = std::move(s.second);
  for (auto& r : images) m_images[r.id] = std::move(r);
  return true;
}

const DialogTemplate* CResourceScript::FindDialog(int id) const {
  auto it = m_dialogs.find(id);
  return it == m_dialogs.end() ? nullptr : &it->second;
}

const MenuTemplate* CResourceScript::FindMenu(int id) const {
  auto it = m_menus.find(id);
  return it == m_menus.end() ? nullptr : &it->second;
}

const ImageRecipe* CResourceScript::FindImage(int id) const {
  auto it = m_images.find(id);
  return it == m_images.end() ? nullptr : &it->second;
}

std::string CResourceScript::LoadString(int id, bool chinese) const {
  auto it = m_strings.find(id);
  if (it == m_strings.end()) return {};
  if (chinese && !it->second.second.empty()) return it->second.second;
  return it->second.first;
}
