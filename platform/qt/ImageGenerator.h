// Draws the program's images from their recipes: buttons in each state,
// panels with their group titles, page backgrounds with several titled
// groups and row labels, text-only labels, fader thumbs and channels, lamps,
// round image buttons (with transparent corners, or their mask), drop-down
// faces with an arrow, the arrow strip of a numeric field, the vehicle
// diagram, input connectors and plain fills, in one dark look.
#pragma once

#include "ResourceTypes.h"

#include <QColor>
#include <QImage>

#include <optional>
#include <string>
#include <vector>

class CImageGenerator {
public:
  static QImage Draw(const ImageRecipe& recipe, bool chinese);

  // What a recipe may say: its keys, its looks and each look's states. A
  // state is one or more words joined by '-' ("checked-hover"); every word
  // must be one of the look's.
  static const std::vector<const char*>& RecipeKeys();
  static bool KnowsLook(const std::string& look);
  static bool KnowsState(const std::string& look, const std::string& state);
  // The recipe in its look's disabled state (checked-disabled for a checked
  // image); nothing for a look without one.
  static std::optional<ImageRecipe> DisabledFormOf(const ImageRecipe& recipe);

  // The look's colours, shared with controls that paint without images.
  static QColor Background() { return QColor(0x1e, 0x22, 0x29); }
  static QColor Panel() { return QColor(0x26, 0x2b, 0x33); }
  static QColor Accent() { return QColor(0x2f, 0x9b, 0xff); }
  static QColor Text() { return QColor(0xd8, 0xde, 0xe9); }
  static QColor DisabledText() { return QColor(0x6b, 0x72, 0x80); }
  // A greyed button's caption: muted, yet 4.5:1 on the greyed face.
  static QColor DisabledCaption() { return QColor(0x9c, 0xa3, 0xae); }

private:
  static void DrawButton(QImage& image, const ImageRecipe& recipe, const QString& caption);
  static void DrawPanel(QImage& image, const ImageRecipe& recipe, const QString& caption);
  static void DrawPage(QImage& image, const ImageRecipe& recipe, bool chinese);
  static void DrawGroup(QPainter& p, const QRectF& frame, const QString& caption, const QColor& ground);
  static void DrawThumb(QImage& image, const ImageRecipe& recipe);
  static void DrawLed(QImage& image, const ImageRecipe& recipe);
  static void DrawRound(QImage& image, const ImageRecipe& recipe, const QString& caption);
  static void DrawDropDown(QImage& image, const ImageRecipe& recipe);
  static void DrawChannel(QImage& image, const ImageRecipe& recipe);
  static void DrawLinkMark(QImage& image, const ImageRecipe& recipe);
  static void DrawSpinArrows(QImage& image, const ImageRecipe& recipe);
  static void DrawLabel(QImage& image, const ImageRecipe& recipe, const QString& caption);
  static void DrawVehicle(QImage& image, const ImageRecipe& recipe);
  static void DrawJack(QImage& image, const ImageRecipe& recipe, const QString& caption);
};
