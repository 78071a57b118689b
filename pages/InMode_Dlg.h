// The input selector bar inside the input page (template 653): a picture of
// the device's input connector panel (PNG 654) whose connectors are image
// buttons. A click on a connector lights it and tells the input page
// (WM_SELECT_INPUT_CH, lParam the connector's music input), which makes
// that input current and sends it; the bar itself sends nothing. Which
// connectors stand on the panel follows the input mode (how inputs 4-6 are
// combined: one wide connector stands for them in mode 2) and the input
// availability byte (the connectors of inputs 1 and 3).
//
// The page shows through the bar wherever the panel picture is clear, as a
// child window draws over its parent's paint: no snapshot of the page is
// needed.
#pragma once

#include "controls/BtnPng.h"
#include "platform/qt/DialogWindow.h"

#include <array>

class CInMode_Dlg : public CDialogWindow {
public:
  static constexpr int IDD = 653;
  static constexpr UINT IDB_PANEL = 654;
  // Connectors, in the order the bar binds them.
  static constexpr int IDC_INPUT3 = 2715;
  static constexpr int IDC_AUX_6CH = 2713;      // mode 2: input 4 (the combined inputs 4-6)
  static constexpr int IDC_MODE2_SPARE = 2714;  // never shown
  static constexpr int IDC_AUX_4CH = 2710;      // mode 1: input 4 (inputs 4 and 5 combined)
  static constexpr int IDC_MODE1_INPUT5 = 2711;
  static constexpr int IDC_MODE1_SPARE = 2712;  // never shown
  static constexpr int IDC_INPUT4 = 2706;       // mode 0: inputs 4-6
  static constexpr int IDC_INPUT5 = 2707;
  static constexpr int IDC_INPUT6 = 2708;
  static constexpr int IDC_INPUT1 = 2705;
  static constexpr int IDC_INPUT2 = 2704;
  static constexpr int CONNECTOR_COUNT = 11;

  // The connector standing for music input `input` (0-5) in input mode
  // `mode`; 0 when the mode has none.
  static int ConnectorOf(int input, int mode);
  // The music input a connector chooses; -1 for another id.
  static int InputOf(int connector);
  // Whether a connector stands on the panel in `mode` (the connectors of
  // inputs 1-3 and the two spares are not the mode's to show).
  static bool ShownInMode(int connector, int mode);

  explicit CInMode_Dlg(QWidget* parent = nullptr);

  // Creates the bar from its template as a hidden child of `parent`, sized to its panel picture.
  BOOL Create(QWidget* parent);
  // The window that hears the bar's choices (the input page; null: none).
  void SetOwner(CWindow* owner) { m_pOwner = owner; }
  CWindow* Owner() const { return m_pOwner; }

  // The connectors of the current input mode (g_nInMode) on the panel, the others off it.
  void ShowModeButtons();
  // Lights the connector of the current input (g_nCurInCh) in the current mode, and none other.
  void HighlightCurrent();
  void ClearHighlight();
  void UnhighlightCurrent();
  // The connectors of inputs 1 and 3 on the panel (SW_SHOW) or off it (SW_HIDE).
  void ShowInput1Connector(int nCmdShow);
  void ShowInput3Connector(int nCmdShow);
  // The panel and its connectors repaint in the language shown.
  void RedrawButtons();

  CBtnPng& Connector(int id);
  // The connector lit now (0: none).
  int LitConnector() const;
  // The panel picture's size.
  QSize PanelSize() const { return m_panelSize; }

  bool OnCommand(int id, UINT code) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
  void DoDataExchange() override;
  BOOL OnInitDialog() override;
  void paintEvent(QPaintEvent* event) override;

private:
  void SetButtonImages();
  void SetDisabledLooks();
  void OnConnector(int input, int id);
  void Check(int id, BOOL checked);

  std::array<CBtnPng, CONNECTOR_COUNT> m_connectors;
  CWindow* m_pOwner = nullptr;
  QSize m_panelSize;
};
