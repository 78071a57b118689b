// The parameter table's contents: one row per parameter, one column per
// channel (the microphone, music inputs 1-6, the effect block, outputs
// 1-8), every value in the text the pages show for it. Row titles and
// value rows line up: each EQ band takes six rows (type, gain, frequency,
// width or slope, Q, a blank), then the cut filters, the channel values
// and the effect's own values.
#pragma once

#include <string>
#include <vector>

class CKTV_Data;

class CParameterTable {
public:
  static constexpr int kColumnCount = 17;  // the titles' column and 16 channels
  static constexpr int kRowCount = 92;
  static constexpr int kMicColumn = 1;
  static constexpr int kFirstMusicColumn = 2;
  static constexpr int kEffectColumn = 8;
  static constexpr int kFirstOutputColumn = 9;

  // Column titles, all different and none empty.
  static std::vector<std::string> ColumnTitles(bool chinese);
  static std::vector<int> ColumnWidths();
  // One title per row (blank rows between groups).
  static std::vector<std::string> RowTitles(bool chinese);
  // Every cell: rows x columns, the titles in column 0.
  static std::vector<std::vector<std::string>> Build(CKTV_Data& data, bool chinese);
};
