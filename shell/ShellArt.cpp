/*
 * Draws the shell's fixed artwork with QPainter. The form background goes straight onto a caller's
 * painter; the title, icon, preset plate and placeholder captions are each drawn into a QImage of
 * fixed pixel size. RegisterAll gives the image store one maker lambda per image id, which the
 * store calls with a language flag. Makers that ignore the flag get their language from the id
 * instead, as the two title ids do. Colours come from CImageGenerator plus a few fixed RGB values
 * reused across the drawings.
 */
#include "shell/ShellArt.h"

#include "model/LangText.h"
#include "platform/qt/FontMapping.h"
#include "platform/qt/ImageGenerator.h"
#include "platform/qt/ImageStore.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

constexpr int kFormWidth = 1204;
constexpr int kFormHeight = 679;
// The top bar covers rows 0 to 51 and the bottom bar starts at 642, so the background band between
// them is 642 − 52 = 590 rows tall and the bottom bar 679 − 642 = 37.
constexpr int kTopBarBottom = 52;
constexpr int kBottomBarTop = 642;

// Vertical gradient from the lighter top colour to the darker bottom one, stretched over whatever
// height it is given: 52 rows for the top bar, 37 for the bottom.
void DrawBar(QPainter& p, const QRect& r) {
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, QColor(0x2c, 0x32, 0x3c));
  g.setColorAt(1, QColor(0x23, 0x28, 0x30));
  p.fillRect(r, g);
}

}  // namespace

void CShellArt::PaintFormBackground(QPainter& p) {
  p.fillRect(QRect(0, kTopBarBottom, kFormWidth, kBottomBarTop - kTopBarBottom), CImageGenerator::Background());
  DrawBar(p, QRect(0, 0, kFormWidth, kTopBarBottom));
  DrawBar(p, QRect(0, kBottomBarTop, kFormWidth, kFormHeight - kBottomBarTop));
  p.setPen(QColor(0x3a, 0x41, 0x4d));
  // The dividers are drawn after the fills. The line at 52 lies on the background band's first row
  // and the one at 642 on the bottom bar's first row, so drawing either fill later would cover it.
  p.drawLine(0, kTopBarBottom, kFormWidth, kTopBarBottom);
  p.drawLine(0, kBottomBarTop, kFormWidth, kBottomBarTop);
  // The accent line along the top edge, inside the 2-pixel cut of the frame.
  p.fillRect(QRect(2, 2, kFormWidth - 4, 2), CImageGenerator::Accent());
}

QImage CShellArt::Title(bool chinese) {
  // Transparent 146×40 image: an accent pill at x 0 to 6, the name in the top 24 rows from x 14,
  // and the subtitle in the last 16 rows.
  QImage image(146, 40, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(CImageGenerator::Accent());
  p.drawRoundedRect(QRectF(0, 8, 6, 24), 2, 2);
  p.setPen(Qt::white);
  p.setFont(MakeFont("Arial", -20, 700));
  p.drawText(QRect(14, 0, 132, 24), Qt::AlignLeft | Qt::AlignBottom, "MQ-T3");
  p.setPen(QColor(0x8a, 0x93, 0xa3));
  // Only the subtitle changes face with the language; the name above is always Arial.
  p.setFont(MakeFont(chinese ? "微软雅黑" : "Arial", -11, 400));
  p.drawText(QRect(14, 24, 132, 16), Qt::AlignLeft | Qt::AlignTop,
             QString::fromStdString(LangText(chinese, Zh("数字音频处理器"), En("DSP EDITOR"))));
  return image;
}

// Every coordinate below is in 32nds of size. For IDI_ABOUT_SIZE 48 the scale is 1.5, so the
// rounded square at 1..31 covers 1.5..46.5 pixels.
QImage CShellArt::Icon(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 32.0, size / 32.0);  // drawn on a 32-pixel grid
  p.setPen(Qt::NoPen);
  p.setBrush(CImageGenerator::Accent());
  p.drawRoundedRect(QRectF(1, 1, 30, 30), 7, 7);
  p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap));
  // Three faders: the program at a glance.
  const int xs[] = {9, 16, 23};
  // The height of each fader's knob on its track, which runs from 7 to 25; each knob is drawn
  // after its track so it covers the line.
  const int knobs[] = {18, 10, 14};
  for (int i = 0; i < 3; ++i) {
    p.drawLine(xs[i], 7, xs[i], 25);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(xs[i], knobs[i]), 2.6, 2.6);
  }
  return image;
}

QImage CShellArt::PresetPlate(bool chinese, bool checked) {
  QImage image(230, 26, QImage::Format_ARGB32_Premultiplied);
  // Filled with the form background rather than transparent, so the pixels outside the rounded
  // corners show that colour.
  image.fill(CImageGenerator::Background());
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset puts the one-pixel outline on pixel centres, keeping it inside the 230×26
  // image.
  const QRectF r = QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  // The outline colour is the only difference between the checked and unchecked plates.
  p.setPen(QColor(checked ? 0x2f9bff : 0x3a414d));
  p.setBrush(QColor(0x16, 0x19, 0x1e));
  p.drawRoundedRect(r, 4, 4);
  p.setPen(QColor(0x8a, 0x93, 0xa3));
  p.setFont(MakeFont(chinese ? "微软雅黑" : "Arial", -11, 600));
  p.drawText(QRect(6, 0, 46, 26), Qt::AlignVCenter | Qt::AlignLeft,
             QString::fromStdString(LangText(chinese, Zh("场景"), En("PRESET"))));
  p.setPen(QColor(0x3a, 0x41, 0x4d));
  // The divider at x 51.5 ends the label area (x 6 to 51); the plate right of it is left empty.
  p.drawLine(QPointF(51.5, 5), QPointF(51.5, 21));
  return image;
}

const std::array<PlaceholderArt, 3>& CShellArt::Placeholders() {
  // A function-local static, so the array and the addresses of its elements live as long as the
  // program. RegisterAll's lambdas capture elements by reference and depend on this.
  static const std::array<PlaceholderArt, 3> art = {{{IDB_PLACEHOLDER_INPUT, "Signal Input", "信号输入"},
                                                     {IDB_PLACEHOLDER_OUTPUT, "Signal Output", "信号输出"},
                                                     {IDB_PLACEHOLDER_VOLUME, "Volume", "音量"}}};
  return art;
}

QImage CShellArt::PlaceholderCaption(const PlaceholderArt& art, bool chinese) {
  QImage image(480, 40, QImage::Format_ARGB32_Premultiplied);
  image.fill(CImageGenerator::Panel());
  QPainter p(&image);
  p.setPen(QColor(0x8a, 0x93, 0xa3));
  p.setFont(MakeFont(chinese ? "微软雅黑" : "Arial", -22, 600));
  p.drawText(image.rect(), Qt::AlignCenter,
             QString::fromStdString(LangText(chinese, Zh(art.chinese), En(art.english))));
  return image;
}

void CShellArt::RegisterAll() {
  CImageStore& store = CImageStore::Instance();
  // Only this first id is checked, so once it has a maker the whole set counts as registered.
  if (store.HasMaker(IDB_TITLE_EN)) return;  // registered: keep what was drawn
  // Each is drawn when first shown, in the language shown: the Chinese face
  // is slow to load, and start-up draws nothing its first paint does not show.
  store.RegisterMaker(IDB_TITLE_EN, [](bool) { return Title(false); });
  // The title and icon makers ignore the flag: the title's language is fixed by its id.
  store.RegisterMaker(IDB_TITLE_CN, [](bool) { return Title(true); });
  store.RegisterMaker(IDI_SMALL_ICON, [](bool) { return Icon(); });
  store.RegisterMaker(IDI_ABOUT, [](bool) { return Icon(IDI_ABOUT_SIZE); });
  store.RegisterMaker(IDB_PRESET_NAME_OFF, [](bool chinese) { return PresetPlate(chinese, false); });
  store.RegisterMaker(IDB_PRESET_NAME_ON, [](bool chinese) { return PresetPlate(chinese, true); });
  for (const PlaceholderArt& art : Placeholders()) {
    // The captured reference stays valid because Placeholders returns a static array.
    store.RegisterMaker(art.image, [&art](bool chinese) { return PlaceholderCaption(art, chinese); });
  }
}
