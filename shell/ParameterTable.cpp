/*
 * Fills a fixed 92-by-17 grid of strings from the device model. Build writes the row titles into
 * column 0, then each channel the model returns writes its texts into its own column through the
 * Put helpers. Every helper addresses cells by the row constants below, so a title and its values
 * stay on one row only while RowTitles and the helpers share those constants.
 */
#include "ParameterTable.h"

#include "model/Effect_Data.h"
#include "model/Filter.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/LangText.h"
#include "model/MIC_InData.h"
#include "model/Music_InData.h"

namespace {

// Rows of the groups below the EQ bands.
constexpr int kBandRows = 6;
// Nine bands of six rows fill rows 0-53, so the fixed groups start at 55; only the microphone uses
// all nine, music inputs seven, outputs 1-2 six, the rest three.
constexpr int kMicBands = 9;
// Rows 55 and 56 get values only from the sixth output, and RowTitles gives them no title.
constexpr int kSixthOutputRows = 55;  // two empty texts of the sixth output
// Each cut group takes three rows (type, frequency, slope) and a blank one after, so high pass is
// 58-60 and low pass 62-64.
constexpr int kHighPassRow = 58;
constexpr int kLowPassRow = 62;
constexpr int kPhaseRow = 66;
constexpr int kDelayRow = 67;
constexpr int kGainRow = 68;
constexpr int kSourceLRow = 70;
constexpr int kSourceRRow = 71;
constexpr int kLevel3Row = 72;
constexpr int kOnRow = 73;
constexpr int kLevelRow = 74;
// The limiter takes 76-78; effect group A takes 82-86 and group B 88-91, the last of the 92 rows.
constexpr int kLimiterRow = 76;
constexpr int kNoiseGateRow = 79;
constexpr int kEffectARow = 82;
constexpr int kEffectBRow = 88;

using Table = std::vector<std::vector<std::string>>;

// operator[] does not check, so every row and column passed must lie inside kRowCount and
// kColumnCount.
void Put(Table& table, int row, int col, const std::string& text) {
  table[static_cast<size_t>(row)][static_cast<size_t>(col)] = text;
}

// A band's six rows: type, gain, frequency, then width and Q for a peaking
// band (or any effect band), the slope for a shelf or cut element.
void PutBand(Table& table, int band, int col, CFilter* filter, bool alwaysWidthAndQ) {
  // A null filter leaves all six rows of its band empty.
  if (!filter) return;
  // Band 3, for example, starts at row 18: type 18, gain 19, frequency 20, width or slope 21, Q
  // 22, and row 23 stays blank.
  const int row = band * kBandRows;
  Put(table, row, col, filter->GetTypeText());
  Put(table, row + 1, col, filter->GetGainText());
  Put(table, row + 2, col, filter->GetFreqText());
  // Only this branch fills the Q row; a cut or shelf band writes its slope into row+3, the row
  // titled as the width.
  if (alwaysWidthAndQ || filter->GetType() == CFilter::TYPE_PEAK) {
    Put(table, row + 3, col, filter->GetBandwidthText());
    Put(table, row + 4, col, filter->GetQText());
  } else if (filter->IsCutFilter()) {
    Put(table, row + 3, col, filter->GetCutSlopeText());
  } else {
    Put(table, row + 3, col, filter->GetShelfSlopeText());
  }
}

// A cut filter's type, frequency and (when asked) slope rows.
void PutCut(Table& table, int row, int col, CFilter* filter, bool withSlope) {
  if (!filter) return;
  Put(table, row, col, filter->GetCutTypeText());
  Put(table, row + 1, col, filter->GetFreqText());
  // Without the slope the group's third row stays empty, as in the effect column.
  if (withSlope) Put(table, row + 2, col, filter->GetCutSlopeText());
}

void PutMicrophone(Table& table, CMIC_InData& mic) {
  const int col = CParameterTable::kMicColumn;
  for (int band = 0; band < kMicBands; ++band) PutBand(table, band, col, mic.GetEQBand(band), false);
  PutCut(table, kHighPassRow, col, mic.GetHighPass(), true);
  PutCut(table, kLowPassRow, col, mic.GetLowPass(), true);
  Put(table, kGainRow, col, mic.GetGainText());
  Put(table, kOnRow, col, mic.GetOnText());
  Put(table, kLevelRow, col, mic.GetLevelText());
  Put(table, kNoiseGateRow, col, mic.GetNoiseGateText());
}

void PutMusic(Table& table, int col, CMusic_InData& music) {
  // Music inputs fill seven bands and have no cut, phase or level rows.
  for (int band = 0; band < 7; ++band) PutBand(table, band, col, music.GetEQBand(band), false);
  Put(table, kGainRow, col, music.GetGainText());
  Put(table, kOnRow, col, music.GetOnText());
  Put(table, kNoiseGateRow, col, music.GetNoiseGateText());
}

void PutEffect(Table& table, CEffect_Data& effect) {
  const int col = CParameterTable::kEffectColumn;
  for (int band = 0; band < 3; ++band) PutBand(table, band, col, effect.GetFilter(band), true);
  PutCut(table, kHighPassRow, col, effect.GetHighPass(), false);
  PutCut(table, kLowPassRow, col, effect.GetLowPass(), false);
  // The effect column's gain row shows its level B2 value.
  Put(table, kGainRow, col, effect.GetLevelB2Text());
  const std::string groupA[] = {effect.GetLevelA1Text(), effect.GetDelayAText(), effect.GetBalanceText(),
                                effect.GetLevelA2Text(), effect.GetValueAText()};
  for (int i = 0; i < 5; ++i) Put(table, kEffectARow + i, col, groupA[i]);
  const std::string groupB[] = {effect.GetLevelB1Text(), effect.GetTimeBText(), effect.GetDelayBText(),
                                effect.GetValueBText()};
  for (int i = 0; i < 4; ++i) Put(table, kEffectBRow + i, col, groupB[i]);
}

void PutOutput(Table& table, int output, CKTV_OutData& out) {
  // Output i goes to column 9+i, so outputs 0-7 fill columns 9-16, the last one.
  const int col = CParameterTable::kFirstOutputColumn + output;
  const int bands = output < 2 ? 6 : 3;
  for (int band = 0; band < bands; ++band) PutBand(table, band, col, out.GetEQBand(band), false);
  // Only the sixth output (index 5) fills rows 55-56 and the low-pass group; every output fills
  // the high-pass group.
  if (output == 5) {
    Put(table, kSixthOutputRows, col, out.GetEmptyText1());
    Put(table, kSixthOutputRows + 1, col, out.GetEmptyText2());
    PutCut(table, kLowPassRow, col, out.GetLowPass(), true);
  }
  PutCut(table, kHighPassRow, col, out.GetHighPass(), true);
  Put(table, kPhaseRow, col, out.GetPhaseText());
  Put(table, kDelayRow, col, out.GetDelayText());
  Put(table, kGainRow, col, out.GetGainText());
  Put(table, kSourceLRow, col, out.GetSourceLText());
  Put(table, kSourceRRow, col, out.GetSourceRText());
  Put(table, kLevel3Row, col, out.GetLevel3Text());
  Put(table, kOnRow, col, out.GetOnText());
  Put(table, kLimiterRow, col, out.GetLimThresholdText());
  Put(table, kLimiterRow + 1, col, out.GetLimAttackText());
  Put(table, kLimiterRow + 2, col, out.GetLimReleaseText());
}

}  // namespace

// Two fixed titles, CH1-CH6, the effect and OUT1-OUT8 make the 17 columns of kColumnCount.
std::vector<std::string> CParameterTable::ColumnTitles(bool chinese) {
  std::vector<std::string> titles{LangText(chinese, Zh("参数"), En("Args")), LangText(chinese, Zh("话筒"), En("MIC"))};
  for (int i = 1; i <= 6; ++i) titles.push_back("CH" + std::to_string(i));
  titles.push_back(LangText(chinese, Zh("效果"), En("Effect")));
  for (int i = 1; i <= 8; ++i) titles.push_back(LangText(chinese, Zh("输出"), En("OUT")) + std::to_string(i));
  return titles;
}

// 110 for the titles, 90 for the microphone, and resize pads the other 15 columns with 80.
std::vector<int> CParameterTable::ColumnWidths() {
  std::vector<int> widths{110, 90};
  widths.resize(kColumnCount, 80);
  return widths;
}

std::vector<std::string> CParameterTable::RowTitles(bool chinese) {
  std::vector<std::string> titles(kRowCount);
  // Titles are made for all nine bands, as the microphone has them, even where a column shows
  // fewer; row+5 of each band stays unnamed.
  for (int band = 0; band < kMicBands; ++band) {
    const std::string n = std::to_string(band + 1);
    const int row = band * kBandRows;
    titles[row] = LangText(chinese, Zh("均衡" + n + "类型"), En("EQ" + n + " Type"));
    titles[row + 1] = LangText(chinese, Zh("均衡" + n + "增益"), En("EQ" + n + " Gain"));
    titles[row + 2] = LangText(chinese, Zh("均衡" + n + "频率"), En("EQ" + n + " Freq"));
    titles[row + 3] = LangText(chinese, Zh("均衡" + n + "宽度"), En("EQ" + n + " Width"));
    titles[row + 4] = LangText(chinese, Zh("均衡" + n + "Q值"), En("EQ" + n + " Q"));
  }
  struct Named {
    int row;
    const char* en;
    const char* zh;
  };
  const Named named[] = {
      {kHighPassRow, "HPF_Type", "低切类型"},
      {kHighPassRow + 1, "HPF_Freq", "低切频率"},
      {kHighPassRow + 2, "HPF_Oct", "低切斜率"},
      {kLowPassRow, "LPF_Type", "高切类型"},
      {kLowPassRow + 1, "LPF_Freq", "高切频率"},
      {kLowPassRow + 2, "LPF_Oct", "高切斜率"},
      {kPhaseRow, "POL", "相  位"},
      {kDelayRow, "Delay", "延  时"},
      {kGainRow, "Gain", "增益"},
      {kSourceLRow, "IN L", "输入左"},
      {kSourceRRow, "IN R", "输入右"},
      {kLevel3Row, "Level 3", "电平3"},
      {kOnRow, "Mute", "静  音"},
      {kLevelRow, "Level", "电平"},
      {kLimiterRow, "Threshold", "限幅电平"},
      {kLimiterRow + 1, "Attack", "响应时间"},
      {kLimiterRow + 2, "Release", "释放时间"},
      {kNoiseGateRow, "Noise Gate", "噪声门"},
      {kEffectARow, "Level A1", "电平A1"},
      {kEffectARow + 1, "Delay A", "延时A"},
      {kEffectARow + 2, "Balance", "平衡"},
      {kEffectARow + 3, "Level A2", "电平A2"},
      {kEffectARow + 4, "Value A", "参数A"},
      {kEffectBRow, "Level B1", "电平B1"},
      {kEffectBRow + 1, "Time B", "时间B"},
      {kEffectBRow + 2, "Delay B", "延时B"},
      {kEffectBRow + 3, "Value B", "参数B"},
  };
  // Each title is placed by its row constant, so it moves with its value row when a constant
  // changes.
  for (const Named& n : named) titles[static_cast<size_t>(n.row)] = LangText(chinese, Zh(n.zh), En(n.en));
  return titles;
}

std::vector<std::vector<std::string>> CParameterTable::Build(CKTV_Data& data, bool chinese) {
  Table table(kRowCount, std::vector<std::string>(kColumnCount));
  const std::vector<std::string> titles = RowTitles(chinese);
  for (int row = 0; row < kRowCount; ++row) Put(table, row, 0, titles[static_cast<size_t>(row)]);
  // Only microphone 0 is read; a null from any Get*Data call leaves that column empty.
  if (CMIC_InData* mic = data.GetMicData(0)) PutMicrophone(table, *mic);
  for (int i = 0; i < 6; ++i) {
    if (CMusic_InData* music = data.GetMusicData(i)) PutMusic(table, kFirstMusicColumn + i, *music);
  }
  if (CEffect_Data* effect = data.GetEffectData()) PutEffect(table, *effect);
  for (int i = 0; i < 8; ++i) {
    if (CKTV_OutData* out = data.GetOutData(i)) PutOutput(table, i, *out);
  }
  return table;
}
