// The pair-link question (template 370, English only): which output of a
// pair (CH1/CH2, CH3/CH4 or CH5/CH6, by the pair index) gives its data to
// the other. A click on either radio takes the choice at once; OK answers
// IDOK with the radio index (0 the first output of the pair, 1 the second),
// Cancel, Escape and the close box IDCANCEL.
#pragma once

#include "pages/RadioQuestionDlg.h"

#include <string>

constexpr int IDD_CH_LINK = 370;
constexpr int IDC_CH_LINK_TEXT = 2260;
constexpr int IDC_CH_LINK_FIRST = 2259;
constexpr int IDC_CH_LINK_SECOND = 2258;

class CCH_Link_Dlg : public CRadioQuestionDlg {
public:
  static constexpr int PAIR_COUNT = 3;

  explicit CCH_Link_Dlg(QWidget* parent = nullptr);

  // The pair asked about, 0-2; another value is refused (FALSE) and the pair stays.
  BOOL SetPairIndex(int index);
  int GetPairIndex() const { return m_nPair; }

  // The texts of a pair: the caption and the two radios.
  static std::string CaptionOf(int pair);
  static std::string FirstTextOf(int pair);
  static std::string SecondTextOf(int pair);

protected:
  BOOL OnInitDialog() override;

private:
  int m_nPair = 0;
};
