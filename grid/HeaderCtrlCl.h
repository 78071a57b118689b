// The coloured list's header, painted by the program: every title cell (and
// the strip right of the last one) a grey top-to-bottom gradient, titles in
// the list font of the current language with the column's alignment from
// the alignment string ('0' left, '1' centre, '2' right; left and right
// titles 3 pixels in from the edge). A height factor scales the height the
// header takes in its list.
#pragma once

#include "HeaderGradient.h"

#include "HeaderCtrl.h"

#include <QFont>

#include <string>
#include <vector>

class CHeaderCtrlCl : public CHeaderCtrl {
public:
  explicit CHeaderCtrlCl(QWidget* parent = nullptr, int id = 0);

  // A column added at the right: its title and its alignment character.
  void AppendColumn(const std::string& title, char alignment);
  const std::vector<std::string>& Titles() const { return m_titles; }
  const std::string& Alignments() const { return m_alignments; }
  // The alignment character of a column ('1', centre, when it has none).
  char AlignmentOf(int column) const;

  void SetGradient(int red, int green, int blue, int step) { m_gradient = CHeaderGradient(red, green, blue, step); }
  const CHeaderGradient& Gradient() const { return m_gradient; }
  void SetHeightFactor(float factor) { m_heightFactor = factor; }
  float GetHeightFactor() const { return m_heightFactor; }
  void SetTitleTextColor(COLORREF colour) { m_textColour = colour; }
  COLORREF GetTitleTextColor() const { return m_textColour; }
  // The list font of each language (g_bChinese chooses).
  void SetFonts(const QFont& chinese, const QFont& english);
  const QFont& CurrentFont() const;

protected:
  void OnLayout(HeaderLayout& layout) override;
  void OnPaint(QPainter& painter) override;

private:
  void PaintGradient(QPainter& painter, int left, int right, int top, int bottom) const;

  std::vector<std::string> m_titles;
  std::string m_alignments;
  CHeaderGradient m_gradient;
  float m_heightFactor = 1.0f;
  COLORREF m_textColour = 0;
  QFont m_chinese;
  QFont m_english;
};

// The Qt alignment of an alignment character ('0' left, '2' right, anything else centred).
int ColumnTextAlignment(char alignment);
