#include "ImageGenerator.h"

#include "ColourContrast.h"
#include "FontMapping.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {

QColor RecipeColour(const ImageRecipe& recipe, const QColor& fallback) {
  if (recipe.colour.empty()) return fallback;
  QColor c(QString::fromStdString(recipe.colour));
  return c.isValid() ? c : fallback;
}

std::vector<std::string> StateWords(const std::string& state) {
  std::vector<std::string> words;
  size_t start = 0;
  while (true) {
    const size_t dash = state.find('-', start);
    words.push_back(state.substr(start, dash == std::string::npos ? std::string::npos : dash - start));
    if (dash == std::string::npos) return words;
    start = dash + 1;
  }
}

// Whole words only: "unchecked" is no "checked".
bool StateHas(const ImageRecipe& recipe, const char* word) {
  const auto words = StateWords(recipe.state);
  return std::find(words.begin(), words.end(), word) != words.end();
}

// Every look and the words its states are made of.
const std::map<std::string, std::set<std::string>>& LookStates() {
  static const std::map<std::string, std::set<std::string>> looks = {
      {"button", {"normal", "hover", "pressed", "checked", "disabled", "highlight"}},
      {"round", {"normal", "hover", "pressed", "checked", "disabled", "mask"}},
      {"thumb", {"normal", "hover", "checked", "active", "disabled"}},
      {"led", {"on", "off", "disabled"}},
      {"channel", {"normal", "active", "hover"}},
      {"spin", {"normal", "left", "right", "active"}},
      {"dropdown", {"normal", "hover", "pressed", "disabled"}},
      {"label", {"normal", "hover", "disabled"}},
      {"solid", {"normal"}},
      {"panel", {"normal"}},
      {"page", {"normal"}},
      {"link", {"normal"}},
      {"vehicle", {"normal"}},
      {"jack", {"normal", "hover", "pressed", "checked"}},
  };
  return looks;
}

// The words of a button-like state.
struct FaceState {
  bool checked, hover, pressed, disabled, highlight;
};

FaceState FaceOf(const ImageRecipe& recipe) {
  return {StateHas(recipe, "checked"), StateHas(recipe, "hover"), StateHas(recipe, "pressed"),
          StateHas(recipe, "disabled"), StateHas(recipe, "highlight")};
}

QFont TextFont(const QString& text, int px, int weight = 400) {
  const bool cjk = std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x2E80; });
  return MakeFont(cjk ? "微软雅黑" : "Arial", -px, weight);
}

Qt::Alignment AlignmentOf(const std::string& align) {
  if (align == "left") return Qt::AlignLeft | Qt::AlignVCenter;
  if (align == "right") return Qt::AlignRight | Qt::AlignVCenter;
  return Qt::AlignCenter;
}

QFont CaptionFont(const QString& caption, int height) {
  return TextFont(caption, std::clamp(height * 45 / 100, 9, 16), 500);
}

// A disabled face is flat and dark; a checked one keeps a trace of its accent.
QColor DisabledFace(bool checked, const QColor& accent) {
  if (!checked) return QColor(0x2a, 0x2e, 0x35);
  const QColor ground(0x22, 0x26, 0x2d);
  auto mix = [](int a, int b) { return (3 * a + 7 * b + 5) / 10; };
  return QColor(mix(accent.red(), ground.red()), mix(accent.green(), ground.green()),
                mix(accent.blue(), ground.blue()));
}

// A disabled caption is muted but still reads at 4.5:1 on its face, in
// either language.
QColor DisabledCaptionOn(bool checked) {
  return checked ? QColor(0xc4, 0xc9, 0xd1) : CImageGenerator::DisabledCaption();
}

QColor Mix(const QColor& a, const QColor& b, double t) {
  const auto mix = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
  return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

// Captions must read on their faces at 4.5:1 or more. A face lit in an
// accent keeps its hue: a bright accent (orange, green) takes a dark caption
// on a lighter gradient; any other face is darkened until its light caption
// reads at 5:1 (a margin for the antialiased glyphs of small captions).
constexpr double kBrightAccentContrast = 5.0;
constexpr double kLightCaptionContrast = 5.0;

QColor DarkCaption() { return QColor(0x14, 0x17, 0x1c); }

// An accent a dark caption reads on even where its face is darkest.
bool IsBrightAccent(const QColor& accent) {
  return ContrastRatio(DarkCaption(), accent.darker(120)) >= kBrightAccentContrast;
}

// A top-to-bottom gradient darkened, both ends alike, until a light
// `caption` reads a quarter of the way down, where its glyphs begin.
void DarkenGradientFor(QColor& top, QColor& bottom, const QColor& caption) {
  if (RelativeLuminance(caption) < RelativeLuminance(Mix(top, bottom, 0.5))) return;
  for (int step = 0; step < 40 && ContrastRatio(caption, Mix(top, bottom, 0.25)) < kLightCaptionContrast; ++step) {
    top = top.darker(106);
    bottom = bottom.darker(106);
  }
}

template <typename Lightest>
QColor DarkenedFor(QColor face, const QColor& caption, Lightest lightest) {
  if (RelativeLuminance(caption) < RelativeLuminance(face)) return face;
  for (int step = 0; step < 40 && ContrastRatio(caption, lightest(face)) < kLightCaptionContrast; ++step) {
    face = face.darker(106);
  }
  return face;
}

}  // namespace

const std::vector<const char*>& CImageGenerator::RecipeKeys() {
  static const std::vector<const char*> keys = {"id",      "ids",       "state",    "states",  "look", "size",
                                                "caption", "captionZh", "colour",   "format",  "slot", "groups",
                                                "labels",  "align",     "textSize", "replaces"};
  return keys;
}

bool CImageGenerator::KnowsLook(const std::string& look) { return LookStates().count(look) != 0; }

std::optional<ImageRecipe> CImageGenerator::DisabledFormOf(const ImageRecipe& recipe) {
  if (!KnowsState(recipe.look, "disabled")) return std::nullopt;
  ImageRecipe disabled = recipe;
  disabled.state = StateHas(recipe, "checked") && KnowsState(recipe.look, "checked") ? "checked-disabled" : "disabled";
  return disabled;
}

bool CImageGenerator::KnowsState(const std::string& look, const std::string& state) {
  auto it = LookStates().find(look);
  if (it == LookStates().end()) return false;
  const auto words = StateWords(state);
  return std::all_of(words.begin(), words.end(), [&](const std::string& w) { return it->second.count(w) != 0; });
}

QImage CImageGenerator::Draw(const ImageRecipe& recipe, bool chinese) {
  QImage image(recipe.size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  const std::string& text = ScriptText(chinese, recipe.captionZh, recipe.caption);
  const QString caption = QString::fromStdString(text);
  if (recipe.look == "solid") {
    image.fill(RecipeColour(recipe, Panel()));
  } else if (recipe.look == "panel") {
    DrawPanel(image, recipe, caption);
  } else if (recipe.look == "page") {
    DrawPage(image, recipe, chinese);
  } else if (recipe.look == "thumb") {
    DrawThumb(image, recipe);
  } else if (recipe.look == "led") {
    DrawLed(image, recipe);
  } else if (recipe.look == "round") {
    DrawRound(image, recipe, caption);
  } else if (recipe.look == "dropdown") {
    DrawDropDown(image, recipe);
  } else if (recipe.look == "channel") {
    DrawChannel(image, recipe);
  } else if (recipe.look == "link") {
    DrawLinkMark(image, recipe);
  } else if (recipe.look == "spin") {
    DrawSpinArrows(image, recipe);
  } else if (recipe.look == "label") {
    DrawLabel(image, recipe, caption);
  } else if (recipe.look == "vehicle") {
    DrawVehicle(image, recipe);
  } else if (recipe.look == "jack") {
    DrawJack(image, recipe, caption);
  } else {
    DrawButton(image, recipe, caption);
  }
  return image;
}

void CImageGenerator::DrawButton(QImage& image, const ImageRecipe& recipe, const QString& caption) {
  // Buttons are opaque: the face fills the whole image, so a control painting
  // the bitmap never shows what lies below.
  image.fill(Background());
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor accent = RecipeColour(recipe, Accent());
  const auto [checked, hover, pressed, disabled, highlight] = FaceOf(recipe);

  QColor top(0x3a, 0x41, 0x4d), bottom(0x2c, 0x32, 0x3b), border(0x4a, 0x53, 0x63);
  QColor text = Text();
  if (checked) {
    top = accent.lighter(110);
    bottom = accent.darker(140);
    border = accent.lighter(130);
    text = Qt::white;
    if (!caption.isEmpty() && IsBrightAccent(accent)) {
      bottom = accent.darker(115);
      text = DarkCaption();
    }
  }
  if (hover) {
    top = top.lighter(125);
    bottom = bottom.lighter(125);
    border = checked ? border.lighter(120) : accent;
  }
  if (pressed) {
    // Pressed sinks the face; a dark caption keeps it light enough to read.
    const int sink = text == DarkCaption() ? 106 : 120;
    std::swap(top, bottom);
    top = top.darker(sink);
    bottom = bottom.darker(sink);
    border = accent;
  }
  if (highlight) border = QColor(0xff, 0xb0, 0x20);
  if (disabled) {
    top = DisabledFace(checked, accent);
    bottom = top;
    border = QColor(0x36, 0x3b, 0x44);
    text = DisabledCaptionOn(checked);
  } else {
    // The controls draw their own light captions on captionless faces.
    DarkenGradientFor(top, bottom, text);
  }
  const QRectF r = QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const qreal radius = std::min<qreal>(4.0, std::min(r.width(), r.height()) / 4.0);
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  p.setPen(QPen(border, 1.0));
  p.setBrush(g);
  p.drawRoundedRect(r, radius, radius);
  if (!caption.isEmpty()) {
    p.setFont(recipe.textSize > 0 ? TextFont(caption, recipe.textSize, 500) : CaptionFont(caption, image.height()));
    p.setPen(text);
    const QRect textRect = image.rect().translated(pressed ? 1 : 0, pressed ? 1 : 0);
    p.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, caption);
  }
}

void CImageGenerator::DrawPanel(QImage& image, const ImageRecipe& recipe, const QString& caption) {
  const QColor ground = RecipeColour(recipe, Background());
  image.fill(ground);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  DrawGroup(p, QRectF(image.rect()), caption, ground);
}

// A rounded frame 4 pixels inside `frame` on the panel colour, its caption
// (if any) in a gap of the top edge.
void CImageGenerator::DrawGroup(QPainter& p, const QRectF& frame, const QString& caption, const QColor& ground) {
  const QRectF box = frame.adjusted(4.5, caption.isEmpty() ? 4.5 : 12.5, -4.5, -4.5);
  p.setPen(QPen(QColor(0x3a, 0x41, 0x4d), 1.0));
  p.setBrush(Panel());
  p.drawRoundedRect(box, 6, 6);
  if (caption.isEmpty()) return;
  const QFont font = CaptionFont(caption, 24);
  p.setFont(font);
  const int w = QFontMetrics(font).horizontalAdvance(caption) + 12;
  const QRectF title(frame.left() + 14, frame.top() + 4, w, 17);
  p.setPen(Qt::NoPen);
  p.setBrush(ground);
  p.drawRect(title);
  p.setPen(Accent().lighter(120));
  p.drawText(title, Qt::AlignCenter, caption);
}

// A page's background: the ground colour, each group's frame with its
// title, then the texts (row and column names) in the language asked.
void CImageGenerator::DrawPage(QImage& image, const ImageRecipe& recipe, bool chinese) {
  const QColor ground = RecipeColour(recipe, Background());
  image.fill(ground);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  auto textOf = [chinese](const ImageTextBox& box) {
    return QString::fromStdString(ScriptText(chinese, box.textZh, box.text));
  };
  for (const ImageTextBox& group : recipe.groups) DrawGroup(p, QRectF(group.rect), textOf(group), ground);
  for (const ImageTextBox& label : recipe.labels) {
    const QString text = textOf(label);
    p.setFont(TextFont(text, std::clamp(label.rect.height() * 2 / 3, 9, 13), 500));
    p.setPen(Text().darker(115));
    p.drawText(label.rect, static_cast<int>(AlignmentOf(label.align)) | Qt::TextSingleLine, text);
  }
}

void CImageGenerator::DrawThumb(QImage& image, const ImageRecipe& recipe) {
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // Hover, checked and active (the fader has the focus) all light the face.
  const bool active = StateHas(recipe, "hover") || StateHas(recipe, "checked") || StateHas(recipe, "active");
  const bool disabled = StateHas(recipe, "disabled");
  QColor face =
      disabled ? QColor(0x4a, 0x4f, 0x58) : (active ? RecipeColour(recipe, Accent()) : QColor(0xc8, 0xcf, 0xda));
  const QRectF r = QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, face.lighter(115));
  g.setColorAt(1, face.darker(125));
  p.setPen(QPen(face.darker(160), 1.0));
  p.setBrush(g);
  p.drawRoundedRect(r, 3, 3);
  p.setPen(QPen(QColor(0x1e, 0x22, 0x29), 2.0));
  const qreal y = image.height() / 2.0;
  p.drawLine(QPointF(3, y), QPointF(image.width() - 3, y));
}

void CImageGenerator::DrawLed(QImage& image, const ImageRecipe& recipe) {
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const bool on = !StateHas(recipe, "off") && !StateHas(recipe, "disabled");
  const QColor c = on ? RecipeColour(recipe, QColor(0x30, 0xd0, 0x60)) : QColor(0x3a, 0x3f, 0x48);
  const QRectF r = QRectF(image.rect()).adjusted(1, 1, -1, -1);
  QRadialGradient g(r.center(), r.width() / 2.0);
  g.setColorAt(0, c.lighter(140));
  g.setColorAt(1, c.darker(130));
  p.setPen(QPen(c.darker(180), 1.0));
  p.setBrush(g);
  p.drawEllipse(r);
}

void CImageGenerator::DrawRound(QImage& image, const ImageRecipe& recipe, const QString& caption) {
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(image.rect()).adjusted(1.5, 1.5, -1.5, -1.5);
  if (StateHas(recipe, "mask")) {
    // White is cut away, the shape stays.
    image.fill(Qt::white);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(r);
    return;
  }
  const QColor accent = RecipeColour(recipe, Accent());
  const bool checked = StateHas(recipe, "checked");
  const bool disabled = StateHas(recipe, "disabled");
  QColor face = checked ? accent : QColor(0x34, 0x3b, 0x47);
  QColor ring = checked ? accent.lighter(140) : QColor(0x55, 0x5f, 0x70);
  QColor text = checked ? QColor(Qt::white) : Text();
  if (StateHas(recipe, "hover")) {
    face = face.lighter(125);
    ring = accent.lighter(120);
  }
  if (StateHas(recipe, "pressed")) face = face.darker(130);
  if (disabled) {
    face = DisabledFace(checked, accent);
    ring = QColor(0x3a, 0x3f, 0x48);
    text = DisabledCaptionOn(checked);
  } else if (!caption.isEmpty()) {
    // The caption stands on the gradient from the face lightened to the
    // face darkened.
    face = DarkenedFor(face, text, [](const QColor& c) { return c.lighter(130); });
  }
  QRadialGradient g(r.center() - QPointF(r.width() / 6, r.height() / 6), r.width() / 1.6);
  g.setColorAt(0, face.lighter(130));
  g.setColorAt(1, face.darker(115));
  p.setPen(QPen(ring, 2.0));
  p.setBrush(g);
  p.drawEllipse(r);
  if (caption.isEmpty()) return;
  p.setFont(CaptionFont(caption, image.height() * 3 / 4));
  p.setPen(text);
  p.drawText(image.rect(), Qt::AlignCenter | Qt::TextSingleLine, caption);
}

void CImageGenerator::DrawDropDown(QImage& image, const ImageRecipe& recipe) {
  // A button face without a caption (the control draws the item) and a
  // small arrow in the right margin.
  ImageRecipe face = recipe;
  face.caption.clear();
  face.captionZh.clear();
  DrawButton(image, face, QString());
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const bool disabled = StateHas(recipe, "disabled");
  const QColor arrow =
      disabled ? DisabledText() : (StateHas(recipe, "hover") ? RecipeColour(recipe, Accent()) : Text());
  const qreal cx = image.width() - 10.0, cy = image.height() / 2.0;
  QPainterPath path;
  path.moveTo(cx - 4, cy - 2);
  path.lineTo(cx + 4, cy - 2);
  path.lineTo(cx, cy + 3);
  path.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(arrow);
  p.drawPath(path);
  p.setPen(QPen(QColor(0x4a, 0x53, 0x63), 1.0));
  p.drawLine(QPointF(image.width() - 19.5, 4), QPointF(image.width() - 19.5, image.height() - 4));
}

void CImageGenerator::DrawChannel(QImage& image, const ImageRecipe& recipe) {
  // A fader's channel: an opaque strip with a recessed slot and a scale of
  // ticks left of it; the "active" state lights the slot.
  image.fill(RecipeColour(recipe, Panel()));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const int w = image.width();
  const int h = image.height();
  const qreal slotX = recipe.slot >= 0 ? recipe.slot : w / 2.0;
  const qreal inset = std::min<qreal>(8.0, h / 8.0);
  const QRectF slot(slotX - 2.5, inset, 5.0, std::max<qreal>(0.0, h - 2 * inset));
  const bool active = StateHas(recipe, "active") || StateHas(recipe, "hover");
  p.setPen(QPen(QColor(0x12, 0x15, 0x1a), 1.0));
  p.setBrush(active ? Accent().darker(110) : QColor(0x15, 0x18, 0x1e));
  p.drawRoundedRect(slot, 2.5, 2.5);
  p.setPen(QPen(QColor(0x3a, 0x41, 0x4d), 1.0));
  p.drawLine(QPointF(slot.left() + 1, slot.bottom() + 0.5), QPointF(slot.right() - 1, slot.bottom() + 0.5));
  // Eleven ticks from top to bottom; the ends and the middle are longer.
  const qreal tickRight = slot.left() - 3.0;
  if (tickRight < 4.0) return;
  p.setRenderHint(QPainter::Antialiasing, false);
  for (int i = 0; i <= 10; ++i) {
    const int y = static_cast<int>(slot.top() + (slot.height() - 1) * i / 10.0);
    const bool major = i == 0 || i == 5 || i == 10;
    const qreal length = std::min(tickRight - 1.0, major ? 9.0 : 5.0);
    p.setPen(major ? Text().darker(140) : QColor(0x55, 0x5d, 0x6b));
    p.drawLine(QPointF(tickRight - length, y), QPointF(tickRight, y));
  }
}

void CImageGenerator::DrawLinkMark(QImage& image, const ImageRecipe& recipe) {
  // Two interlocked chain links across the image, on a transparent ground.
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor accent = RecipeColour(recipe, Accent());
  const qreal w = image.width(), h = image.height();
  const qreal pen = std::max<qreal>(1.5, h / 6.5);
  const QRectF left(pen, pen, w * 0.58 - pen, h - 2 * pen);
  const QRectF right(w * 0.42, pen, w * 0.58 - pen, h - 2 * pen);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(accent, pen));
  p.drawRoundedRect(left, left.height() / 2, left.height() / 2);
  p.setPen(QPen(accent.lighter(135), pen));
  p.drawRoundedRect(right, right.height() / 2, right.height() / 2);
}

void CImageGenerator::DrawSpinArrows(QImage& image, const ImageRecipe& recipe) {
  // A field-sized strip with a left and a right arrow in its end zones (a
  // 5.5th of the width each); states "normal", "active" (the field has the
  // focus), "left" and "right" (that arrow lit). The field's text goes between.
  image.fill(Background());
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor accent = RecipeColour(recipe, Accent());
  const bool left = StateHas(recipe, "left");
  const bool right = StateHas(recipe, "right");
  const bool active = left || right || StateHas(recipe, "active");
  const QRectF r = QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QPen(active ? accent : QColor(0x4a, 0x53, 0x63), 1.0));
  p.setBrush(active ? QColor(0x33, 0x3a, 0x46) : QColor(0x2c, 0x32, 0x3b));
  p.drawRoundedRect(r, 3, 3);
  const qreal zone = image.width() / 5.5;
  const qreal h = image.height();
  for (int side = 0; side < 2; ++side) {
    const bool lit = side == 0 ? left : right;
    const QRectF z = side == 0 ? QRectF(1, 1, zone - 1, h - 2) : QRectF(image.width() - zone, 1, zone - 1, h - 2);
    if (lit) {
      p.setPen(Qt::NoPen);
      p.setBrush(accent.darker(120));
      p.drawRoundedRect(z, 2, 2);
    }
    const QPointF c = z.center();
    const qreal a = std::min(z.width(), h) * 0.28;
    QPainterPath arrow;
    const qreal dir = side == 0 ? -1 : 1;
    arrow.moveTo(c.x() + dir * a * 0.8, c.y());
    arrow.lineTo(c.x() - dir * a * 0.6, c.y() - a);
    arrow.lineTo(c.x() - dir * a * 0.6, c.y() + a);
    arrow.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(lit ? QColor(Qt::white) : (active ? Text() : DisabledText().lighter(130)));
    p.drawPath(arrow);
  }
}

void CImageGenerator::DrawLabel(QImage& image, const ImageRecipe& recipe, const QString& caption) {
  // Text alone on a transparent ground, for captions drawn as images.
  QPainter p(&image);
  p.setRenderHint(QPainter::TextAntialiasing);
  const int px = recipe.textSize > 0 ? recipe.textSize : std::clamp(image.height() * 60 / 100, 9, 40);
  p.setFont(TextFont(caption, px, 500));
  QColor colour = StateHas(recipe, "disabled") ? DisabledText() : Text();
  if (StateHas(recipe, "hover"))
    colour = RecipeColour(recipe, Accent());
  else if (!recipe.colour.empty() && !StateHas(recipe, "disabled"))
    colour = RecipeColour(recipe, Text());
  p.setPen(colour);
  p.drawText(image.rect(), static_cast<int>(AlignmentOf(recipe.align)) | Qt::TextSingleLine, caption);
}

void CImageGenerator::DrawVehicle(QImage& image, const ImageRecipe& recipe) {
  // A car seen from above, nose up, on a transparent ground: body, glass,
  // wheels and two rows of seats, sized to the image, so the speaker
  // buttons can sit around it.
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor body = RecipeColour(recipe, QColor(0x3a, 0x41, 0x4d));
  const qreal w = image.width(), h = image.height();
  const QRectF car(w * 0.18, h * 0.04, w * 0.64, h * 0.92);
  // Wheels first, under the body.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x12, 0x15, 0x1a));
  const qreal ww = w * 0.08, wh = h * 0.14;
  for (qreal y : {h * 0.17, h * 0.70}) {
    p.drawRoundedRect(QRectF(car.left() - ww * 0.55, y, ww, wh), 3, 3);
    p.drawRoundedRect(QRectF(car.right() - ww * 0.45, y, ww, wh), 3, 3);
  }
  p.setPen(QPen(body.lighter(150), 1.5));
  p.setBrush(body);
  p.drawRoundedRect(car, car.width() * 0.28, car.width() * 0.28);
  // Windscreen and rear window.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x5a, 0x7d, 0xa8, 160));
  QPainterPath front;
  front.moveTo(car.left() + car.width() * 0.12, car.top() + car.height() * 0.30);
  front.lineTo(car.right() - car.width() * 0.12, car.top() + car.height() * 0.30);
  front.lineTo(car.right() - car.width() * 0.20, car.top() + car.height() * 0.20);
  front.lineTo(car.left() + car.width() * 0.20, car.top() + car.height() * 0.20);
  front.closeSubpath();
  p.drawPath(front);
  p.drawRoundedRect(
      QRectF(car.left() + car.width() * 0.20, car.top() + car.height() * 0.82, car.width() * 0.60, car.height() * 0.07),
      3, 3);
  // Seats: two in front, a bench behind.
  p.setBrush(body.lighter(130));
  const qreal seatW = car.width() * 0.30, seatH = car.height() * 0.13;
  p.drawRoundedRect(QRectF(car.left() + car.width() * 0.12, car.top() + car.height() * 0.38, seatW, seatH), 4, 4);
  p.drawRoundedRect(QRectF(car.right() - car.width() * 0.12 - seatW, car.top() + car.height() * 0.38, seatW, seatH), 4,
                    4);
  p.drawRoundedRect(QRectF(car.left() + car.width() * 0.12, car.top() + car.height() * 0.60, car.width() * 0.76, seatH),
                    4, 4);
}

void CImageGenerator::DrawJack(QImage& image, const ImageRecipe& recipe, const QString& caption) {
  // An input connector on a panel, on a transparent ground: a plate with a
  // left (white) and right (red) socket per stereo pair and its name below.
  // A plate about 106 pixels wide per pair holds one pair, so a wider image
  // is a connector of combined inputs.
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor accent = RecipeColour(recipe, Accent());
  const FaceState state = FaceOf(recipe);
  const bool checked = state.checked;
  const qreal w = image.width(), h = image.height();
  const QRectF plate = QRectF(image.rect()).adjusted(1.5, 1.5, -1.5, -1.5);
  QColor face = checked ? accent.darker(170) : QColor(0x2c, 0x32, 0x3b);
  QColor border = checked ? accent.lighter(125) : QColor(0x4a, 0x53, 0x63);
  if (state.hover) {
    face = face.lighter(125);
    border = checked ? border.lighter(115) : accent;
  }
  if (state.pressed) face = face.darker(125);
  p.setPen(QPen(border, checked ? 2.0 : 1.0));
  p.setBrush(face);
  p.drawRoundedRect(plate, 6, 6);

  const qreal captionHeight = std::clamp(h * 0.26, 14.0, 22.0);
  const int pairs = std::max(1, static_cast<int>((w + 10) / 106));
  const qreal pairWidth = (plate.width() - 8) / pairs;
  const qreal d = std::min(pairWidth / 2 - 8, h - captionHeight - 16);
  const qreal cy = plate.top() + 6 + (h - captionHeight - 8) / 2;
  for (int pair = 0; pair < pairs; ++pair) {
    const qreal cx = plate.left() + 4 + pairWidth * (pair + 0.5);
    for (int side = 0; side < 2; ++side) {
      const QPointF c(cx + (side == 0 ? -1 : 1) * (d / 2 + 3), cy);
      const QColor ring = side == 0 ? QColor(0xe8, 0xea, 0xee) : QColor(0xe0, 0x3c, 0x3c);
      QRadialGradient metal(c, d / 2);
      metal.setColorAt(0, QColor(0x9a, 0xa2, 0xae));
      metal.setColorAt(1, QColor(0x55, 0x5c, 0x68));
      p.setPen(QPen(ring, std::max(2.0, d / 9)));
      p.setBrush(metal);
      p.drawEllipse(c, d / 2, d / 2);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0x12, 0x15, 0x1a));
      p.drawEllipse(c, d / 6, d / 6);
    }
  }
  if (caption.isEmpty()) return;
  p.setFont(TextFont(caption, static_cast<int>(captionHeight * 0.62), 600));
  p.setPen(checked ? QColor(Qt::white) : Text());
  const QRectF textRect(plate.left(), plate.bottom() - captionHeight - 2, plate.width(), captionHeight);
  p.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, caption);
}
