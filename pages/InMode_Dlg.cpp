#include "pages/InMode_Dlg.h"

#include "model/ShellGlobals.h"
#include "platform/Messages.h"
#include "platform/qt/ImageStore.h"
#include "platform/qt/InputMessage.h"
#include "platform/qt/WindowStyles.h"

#include <QPainter>

namespace {

// A connector, the music input it chooses and its images (normal, hover,
// pressed; the Chinese set the same way, 0 for none).
struct ConnectorRow {
  int id;
  int input;
  UINT images;
  UINT chinese;
};

// In the order the bar binds them.
constexpr ConnectorRow kConnectors[CInMode_Dlg::CONNECTOR_COUNT] = {
    {CInMode_Dlg::IDC_INPUT3, 2, 688, 4454},       {CInMode_Dlg::IDC_AUX_6CH, 3, 670, 4445},
    {CInMode_Dlg::IDC_MODE2_SPARE, 4, 710, 0},     {CInMode_Dlg::IDC_AUX_4CH, 3, 667, 4439},
    {CInMode_Dlg::IDC_MODE1_INPUT5, 4, 700, 4442}, {CInMode_Dlg::IDC_MODE1_SPARE, 5, 703, 0},
    {CInMode_Dlg::IDC_INPUT4, 3, 655, 4430},       {CInMode_Dlg::IDC_INPUT5, 4, 658, 4433},
    {CInMode_Dlg::IDC_INPUT6, 5, 661, 4436},       {CInMode_Dlg::IDC_INPUT1, 0, 673, 4448},
    {CInMode_Dlg::IDC_INPUT2, 1, 676, 4451},
};

// The connectors each input mode puts on the panel.
constexpr int kModeShown[3][3] = {{CInMode_Dlg::IDC_INPUT4, CInMode_Dlg::IDC_INPUT5, CInMode_Dlg::IDC_INPUT6},
                                  {CInMode_Dlg::IDC_AUX_4CH, CInMode_Dlg::IDC_MODE1_INPUT5, 0},
                                  {CInMode_Dlg::IDC_AUX_6CH, 0, 0}};
constexpr int kModeConnectors[] = {CInMode_Dlg::IDC_INPUT4,  CInMode_Dlg::IDC_INPUT5,       CInMode_Dlg::IDC_INPUT6,
                                   CInMode_Dlg::IDC_AUX_4CH, CInMode_Dlg::IDC_MODE1_INPUT5, CInMode_Dlg::IDC_AUX_6CH};

bool IsModeValid(int mode) { return mode >= 0 && mode < 3; }

int IndexOf(int id) {
  for (int i = 0; i < CInMode_Dlg::CONNECTOR_COUNT; ++i) {
    if (kConnectors[i].id == id) return i;
  }
  return -1;
}

}  // namespace

int CInMode_Dlg::ConnectorOf(int input, int mode) {
  switch (input) {
    case 0: return IDC_INPUT1;
    case 1: return IDC_INPUT2;
    case 2: return IDC_INPUT3;
    case 3: return mode == 0 ? IDC_INPUT4 : mode == 1 ? IDC_AUX_4CH : mode == 2 ? IDC_AUX_6CH : 0;
    case 4: return mode == 0 ? IDC_INPUT5 : mode == 1 ? IDC_MODE1_INPUT5 : 0;
    case 5: return mode == 0 ? IDC_INPUT6 : 0;
    default: return 0;
  }
}

int CInMode_Dlg::InputOf(int connector) {
  const int i = IndexOf(connector);
  return i < 0 ? -1 : kConnectors[i].input;
}

bool CInMode_Dlg::ShownInMode(int connector, int mode) {
  if (!IsModeValid(mode)) return false;
  for (int id : kModeShown[mode]) {
    if (id == connector) return true;
  }
  return false;
}

CInMode_Dlg::CInMode_Dlg(QWidget* parent) : CDialogWindow(parent) {}

BOOL CInMode_Dlg::Create(QWidget* parent) { return CDialogWindow::Create(IDD, parent); }

void CInMode_Dlg::DoDataExchange() {
  for (int i = 0; i < CONNECTOR_COUNT; ++i) BindControl(kConnectors[i].id, m_connectors[static_cast<size_t>(i)]);
}

BOOL CInMode_Dlg::OnInitDialog() {
  CDialogWindow::OnInitDialog();
  m_panelSize = ResourceImageSize(IDB_PANEL, "PNG");
  if (!m_panelSize.isEmpty()) resize(m_panelSize);
  m_pOwner = nullptr;
  SetButtonImages();
  return TRUE;
}

// Each connector shows its pressed image while it is lit.
void CInMode_Dlg::SetButtonImages() {
  for (int i = 0; i < CONNECTOR_COUNT; ++i) {
    const ConnectorRow& row = kConnectors[i];
    CBtnPng& button = m_connectors[static_cast<size_t>(i)];
    button.SetImages(row.images, row.images + 1, row.images + 2);
    button.SetCheckedImages(row.images + 2, row.images + 2, row.images + 2);
    if (row.chinese) {
      const UINT c = row.chinese;
      button.SetChineseImages(c, c + 1, c + 2, c + 2, c + 2, c + 2);
    }
  }
  SetDisabledLooks();
}

// While the page is greyed out (a transfer runs) each connector keeps its
// own picture in the language shown, lit only when it is the current input:
// without disabled pictures of its own every connector would show lit.
void CInMode_Dlg::SetDisabledLooks() {
  const bool chinese = g_bChinese != 0;
  for (int i = 0; i < CONNECTOR_COUNT; ++i) {
    const ConnectorRow& row = kConnectors[i];
    const UINT images = chinese && row.chinese ? row.chinese : row.images;
    m_connectors[static_cast<size_t>(i)].SetDisabledImages(images, images + 2);
  }
}

CBtnPng& CInMode_Dlg::Connector(int id) {
  const int i = IndexOf(id);
  return m_connectors[static_cast<size_t>(i < 0 ? 0 : i)];
}

int CInMode_Dlg::LitConnector() const {
  for (int i = 0; i < CONNECTOR_COUNT; ++i) {
    if (m_connectors[static_cast<size_t>(i)].GetCheck()) return kConnectors[i].id;
  }
  return 0;
}

void CInMode_Dlg::Check(int id, BOOL checked) {
  if (IndexOf(id) >= 0) Connector(id).SetCheck(checked);
}

// ---- What the input page asks of the bar ----------------------------------------------

void CInMode_Dlg::ShowModeButtons() {
  if (!IsModeValid(g_nInMode)) return;
  for (int id : kModeConnectors) Connector(id).ShowWindow(ShownInMode(id, g_nInMode) ? SW_SHOW : SW_HIDE);
}

// Every connector goes dark, those of the other modes too: one the last
// mode lit never stays lit behind the panel.
void CInMode_Dlg::ClearHighlight() {
  for (CBtnPng& connector : m_connectors) connector.SetCheck(FALSE);
}

void CInMode_Dlg::HighlightCurrent() {
  ClearHighlight();
  Check(ConnectorOf(g_nCurInCh, g_nInMode), TRUE);
}

void CInMode_Dlg::UnhighlightCurrent() { Check(ConnectorOf(g_nCurInCh, g_nInMode), FALSE); }

void CInMode_Dlg::ShowInput1Connector(int nCmdShow) { Connector(IDC_INPUT1).ShowWindow(nCmdShow); }

void CInMode_Dlg::ShowInput3Connector(int nCmdShow) { Connector(IDC_INPUT3).ShowWindow(nCmdShow); }

void CInMode_Dlg::RedrawButtons() {
  SetDisabledLooks();
  for (int id : {IDC_INPUT2, IDC_INPUT4, IDC_INPUT5, IDC_INPUT6, IDC_AUX_4CH, IDC_MODE1_INPUT5, IDC_AUX_6CH, IDC_INPUT1,
                 IDC_INPUT3}) {
    Connector(id).Redraw();
  }
  update();
}

// ---- Clicks and keys --------------------------------------------------------------------

bool CInMode_Dlg::OnCommand(int id, UINT code) {
  const int input = InputOf(id);
  if (input < 0) return CDialogWindow::OnCommand(id, code);
  OnConnector(input, id);
  return true;
}

// The clicked connector lights before the page hears of it; the page hears
// of a click on the current input's connector too, and sends it again.
void CInMode_Dlg::OnConnector(int input, int id) {
  if (input != g_nCurInCh) {
    UnhighlightCurrent();
    Check(id, TRUE);
  }
  if (m_pOwner) m_pOwner->Post(WM_SELECT_INPUT_CH, 0, static_cast<LPARAM>(input));
}

// Return, Escape and Tab only bring the focus to the bar: they never move
// it among the connectors or close anything.
BOOL CInMode_Dlg::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN &&
      (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_TAB)) {
    SetFocus();
    return TRUE;
  }
  return CDialogWindow::PreTranslateMessage(pMsg);
}

// The panel in the language shown (its texts follow the language).
void CInMode_Dlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(0, 0, CImageStore::Instance().Bitmap(IDB_PANEL));
}
