/*
 * Fills the pair-link question with the caption and radio texts of one output pair. SetPairIndex
 * takes only pairs 0 to 2, and OnInitDialog reads the pair when the window opens, so the pair must
 * be set before then.
 */
#include "pages/CH_Link_Dlg.h"

namespace {

// Outputs 2p + 1 and 2p + 2 of pair p; the texts keep their own spacing.
struct PairTexts {
  const char* caption;
  const char* first;
  const char* second;
};
// Indexed by pair: entry 1 is the CH3/CH4 pair.
constexpr PairTexts kPairs[CCH_Link_Dlg::PAIR_COUNT] = {
    {"Linking of CH1 and CH2 channel", "CH1 be applied?", "CH2 be applied? "},
    {"Linking of CH3 and CH4 channel", "CH3 be applied? ", "CH4 be applied? "},
    {"Linking of CH5 and CH6 channel", "CH5 be applied? ", "CH6 be applied? "},
};

bool IsPair(int pair) { return pair >= 0 && pair < CCH_Link_Dlg::PAIR_COUNT; }

}  // namespace

CCH_Link_Dlg::CCH_Link_Dlg(QWidget* parent)
    : CRadioQuestionDlg(IDD_CH_LINK, {IDC_CH_LINK_TEXT, IDC_CH_LINK_FIRST, IDC_CH_LINK_SECOND}, parent) {}

BOOL CCH_Link_Dlg::SetPairIndex(int index) {
  if (!IsPair(index)) return FALSE;
  m_nPair = index;
  return TRUE;
}

// A pair outside 0 to 2 gives an empty text.
std::string CCH_Link_Dlg::CaptionOf(int pair) { return IsPair(pair) ? kPairs[pair].caption : ""; }
std::string CCH_Link_Dlg::FirstTextOf(int pair) { return IsPair(pair) ? kPairs[pair].first : ""; }
std::string CCH_Link_Dlg::SecondTextOf(int pair) { return IsPair(pair) ? kPairs[pair].second : ""; }

BOOL CCH_Link_Dlg::OnInitDialog() {
  // The base set-up runs before the caption and radio texts are set.
  CRadioQuestionDlg::OnInitDialog();
  SetCaption(CaptionOf(m_nPair));
  FirstRadio().SetWindowText(FirstTextOf(m_nPair));
  SecondRadio().SetWindowText(SecondTextOf(m_nPair));
  return TRUE;
}
