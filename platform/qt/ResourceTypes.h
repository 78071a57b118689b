// What the resource script describes: dialog templates with their controls,
// menus, and the string table.
#pragma once

#include "platform/WinTypes.h"

#include <QRect>
#include <QSize>

#include <string>
#include <vector>

struct ControlTemplate {
  int id = 0;
  std::string className;  // "CBitButton", "Static", "Edit", ...
  QRect rect;             // pixels at 96 dpi, in the dialog's client area
  UINT style = 0;         // BS_, SS_, ES_ and WS_ bits
  std::string caption;    // English
  std::string captionZh;  // Chinese (empty: same as English)
  bool hidden = false;
  bool disabled = false;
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
};

struct MenuItemTemplate {
  int id = 0;  // 0 for a separator or a popup
  std::string text;
  std::string textZh;
  std::vector<MenuItemTemplate> items;  // non-empty for a popup
};

struct MenuTemplate {
  int id = 0;
  std::vector<MenuItemTemplate> items;
};

// A titled group frame or a text of a "page" image, in the image's pixels.
struct ImageTextBox {
  QRect rect;
  std::string text;    // English
  std::string textZh;  // Chinese (empty: same as English)
  std::string align;   // labels: "left", "center" (default) or "right"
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
  int textSize = 0;                  // "label": caption size in pixels (0: from the height)
};
