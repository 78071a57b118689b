// The start page (form 227): the program's title over its own background
// and two buttons that open the editor in application mode 1 (1781) or 2
// (1837) by posting commands 8000 and 8001 to the main window. The main
// frame shows it on command 32774.
#pragma once

#include "controls/xSkinButton.h"
#include "platform/qt/DialogWindow.h"
#include "shell/BitmapStatic.h"

class QPainter;

constexpr int IDD_CAPTION_FORM = 227;
constexpr int IDC_START_TITLE = 1782;
constexpr int IDC_START_MODE1 = 1781;
constexpr int IDC_START_MODE2 = 1837;
constexpr UINT ID_OPEN_MODE1 = 8000;
constexpr UINT ID_OPEN_MODE2 = 8001;
constexpr UINT ID_OPEN_START_PAGE = 32774;
// Images of res/images/shell-dialogs.json: the background, and each
// button's normal, pressed, hover and disabled faces.
constexpr UINT IDB_START_BACKGROUND = 42100;
constexpr UINT IDB_START_MODE1 = 42101;
constexpr UINT IDB_START_MODE2 = 42105;

class CCaptionView : public CDialogWindow {
public:
  explicit CCaptionView(QWidget* parent = nullptr);

  // The form, the title and the button faces, in the language shown.
  void OnInitialUpdate();
  // The background bitmap at (0, 0) in its own size.
  virtual void DrawBackground(QPainter& painter);

  bool OnCommand(int id, UINT code) override;

  CxSkinButton& Mode1Button() { return m_mode1; }
  CxSkinButton& Mode2Button() { return m_mode2; }
  CBitmapStatic& TitleImage() { return m_title; }

protected:
  void DoDataExchange() override;
  void paintEvent(QPaintEvent* event) override;

private:
  void OnButtonMode1();
  void OnButtonMode2();
  // Posted, not sent: the command closes this page, which must not go
  // while its own button is still handling the click.
  void PostToMainWindow(UINT command);

  CBitmapStatic m_title;
  CxSkinButton m_mode1;
  CxSkinButton m_mode2;
};
