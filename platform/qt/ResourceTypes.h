// What the resource script describes: dialog templates with their controls,
// menus, the string table and the image recipes. Each compares field by
// field, so a script read from its compiled form can be checked against the
// same script parsed from its sources.
#pragma once

#include "platform/WinTypes.h"

#include <QRect>
#include <QSize>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// A script's text in the language given. A text the same in both languages
// leaves its Chinese empty, so an empty Chinese stands for the English.
inline const std::string& ScriptText(bool chinese, const std::string& zh, const std::string& en) {
  return chinese && !zh.empty() ? zh : en;
}

struct ControlTemplate {
  int id = 0;
  std::string className;  // "CBitButton", "Static", "Edit", ...
  QRect rect;             // pixels at 96 dpi, in the dialog's client area
  UINT style = 0;         // BS_, SS_, ES_ and WS_ bits
  std::string caption;    // English
  std::string captionZh;  // Chinese (empty: same as English)
  bool hidden = false;
  bool disabled = false;

  bool operator==(const ControlTemplate&) const = default;
};

struct DialogTemplate {
  int id = 0;
  std::string name;
  std::string source;    // the resource file it came from
  std::string fontFace;  // the dialog's font; empty: the window's own
  int fontPoints = 0;
  QSize size;
  std::string caption;
  std::string captionZh;
  std::vector<ControlTemplate> controls;

  const ControlTemplate* FindControl(int controlId) const {
    for (const auto& c : controls) {
      if (c.id == controlId) return &c;
    }
    return nullptr;
  }

  bool operator==(const DialogTemplate&) const = default;
};

struct MenuItemTemplate {
  int id = 0;  // 0 for a separator or a popup
  std::string text;
  std::string textZh;
  std::vector<MenuItemTemplate> items;  // non-empty for a popup

  bool operator==(const MenuItemTemplate&) const = default;
};

struct MenuTemplate {
  int id = 0;
  std::vector<MenuItemTemplate> items;

  bool operator==(const MenuTemplate&) const = default;
};

// A titled group frame or a text of a "page" image, in the image's pixels.
struct ImageTextBox {
  QRect rect;
  std::string text;    // English
  std::string textZh;  // Chinese (empty: same as English)
  std::string align;   // labels: "left", "center" (default) or "right"

  bool operator==(const ImageTextBox&) const = default;
};

// One image resource: how the generator draws it.
struct ImageRecipe {
  int id = 0;
  QSize size;
  std::string look;   // "button", "solid", "panel", "thumb", "led", "channel", "link"
  std::string state;  // "normal", "hover", "pressed", "checked", "checked-hover", "disabled", ...
  std::string caption;
  std::string captionZh;
  std::string colour;                // "#rrggbb" accent or fill colour; empty for the look's default
  std::string format;                // "BITMAP" or "PNG"
  int slot = -1;                     // "channel": x of the fader slot's centre line (-1: the middle)
  std::vector<ImageTextBox> groups;  // "page": titled group frames
  std::vector<ImageTextBox> labels;  // "page": texts
  std::string align = "center";      // "label": where the caption sits
  int textSize = 0;                  // "label", "button": caption size in pixels (0: from the height)

  bool operator==(const ImageRecipe&) const = default;
};

// Everything one script holds, by id.
struct ResourceTables {
  // An entry's kind ("dialog", "menu", "string" or "image") and id.
  using EntryKey = std::pair<std::string, int>;

  std::map<int, DialogTemplate> dialogs;
  std::map<int, MenuTemplate> menus;
  std::map<int, std::pair<std::string, std::string>> strings;  // English, Chinese
  std::map<int, ImageRecipe> images;
  std::map<EntryKey, std::string> sources;  // which file defined each entry
  // Dialogs whose size and rectangles are still in dialog units: the build
  // keeps them so, and the program converts them by its own fonts.
  std::set<int> dialogsInDialogUnits;

  bool operator==(const ResourceTables&) const = default;
};
