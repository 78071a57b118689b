#include "pages/CH_Link_Dlg.h"

#include "platform/qt/MessageBoxPresenter.h"
#include "shell/LinkDialogLook.h"

#include <QPainter>

namespace {

// Outputs 2p + 1 and 2p + 2 of pair p; the texts keep their own spacing.
struct PairTexts {
  const char* caption;
  const char* first;
  const char* second;
};
constexpr PairTexts kPairs[CCH_Link_Dlg::PAIR_COUNT] = {
    {"Linking of CH1 and CH2 channel", "CH1 be applied?", "CH2 be applied? "},
    {"Linking of CH3 and CH4 channel", "CH3 be applied? ", "CH4 be applied? "},
    {"Linking of CH5 and CH6 channel", "CH5 be applied? ", "CH6 be applied? "},
};

bool IsPair(int pair) { return pair >= 0 && pair < CCH_Link_Dlg::PAIR_COUNT; }

}  // namespace

CCH_Link_Dlg::CCH_Link_Dlg(QWidget* parent) : CDialogWindow(IDD_CH_LINK, parent) {}

BOOL CCH_Link_Dlg::SetPairIndex(int index) {
  if (!IsPair(index)) return FALSE;
  m_nPair = index;
  return TRUE;
}

std::string CCH_Link_Dlg::CaptionOf(int pair) { return IsPair(pair) ? kPairs[pair].caption : ""; }
std::string CCH_Link_Dlg::FirstTextOf(int pair) { return IsPair(pair) ? kPairs[pair].first : ""; }
std::string CCH_Link_Dlg::SecondTextOf(int pair) { return IsPair(pair) ? kPairs[pair].second : ""; }

void CCH_Link_Dlg::DoDataExchange() {
  BindControl(IDC_CH_LINK_TEXT, m_text);
  BindControl(IDC_CH_LINK_FIRST, m_first);
  BindControl(IDC_CH_LINK_SECOND, m_second);
  BindControl(IDOK, m_ok);
  BindControl(IDCANCEL, m_cancel);
}

BOOL CCH_Link_Dlg::OnInitDialog() {
  setFont(LinkDialogFont(10));
  CDialogWindow::OnInitDialog();
  StyleLinkDialogLabel(m_text);
  StyleLinkDialogRadio(m_first);
  StyleLinkDialogRadio(m_second);
  StyleLinkDialogButton(m_ok);
  StyleLinkDialogButton(m_cancel);
  const std::string caption = CaptionOf(m_nPair);
  SetWindowText(caption);
  setWindowTitle(QString::fromStdString(caption));
  m_first.SetWindowText(FirstTextOf(m_nPair));
  m_second.SetWindowText(SecondTextOf(m_nPair));
  m_first.SetCheck(m_nRadio == 0 ? TRUE : FALSE);
  m_second.SetCheck(m_nRadio == 1 ? TRUE : FALSE);
  return TRUE;
}

void CCH_Link_Dlg::ReadRadios() {
  if (m_first.GetCheck()) m_nRadio = 0;
  if (m_second.GetCheck()) m_nRadio = 1;
}

bool CCH_Link_Dlg::OnCommand(int id, UINT code) {
  if (id == IDC_CH_LINK_FIRST || id == IDC_CH_LINK_SECOND) {
    ReadRadios();
    return true;
  }
  if (id == IDOK) ReadRadios();
  return CDialogWindow::OnCommand(id, code);
}

void CCH_Link_Dlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintLinkDialogGround(*this, painter);
}
