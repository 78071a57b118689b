/*
 * Builds the start page from its template in the shown language, styles its group boxes and sets
 * the title and button faces. Clicks on the two mode buttons become commands posted to the
 * top-level window. OnInitialUpdate loads the template and then runs OnInitDialog, so it must run
 * before the page is shown.
 */
#include "shell/CaptionView.h"

#include "model/ShellGlobals.h"
#include "platform/Messages.h"
#include "platform/qt/ImageStore.h"
#include "controls/SxGroupBox.h"
#include "shell/LinkDialogLook.h"
#include "shell/ShellArt.h"

#include <QPainter>

CCaptionView::CCaptionView(QWidget* parent) : CDialogWindow(IDD_CAPTION_FORM, parent) {}

void CCaptionView::DoDataExchange() {
  BindControl(IDC_START_TITLE, m_title);
  BindControl(IDC_START_MODE1, m_mode1);
  BindControl(IDC_START_MODE2, m_mode2);
}

void CCaptionView::OnInitialUpdate() {
  LoadTemplate(IDD_CAPTION_FORM, g_bChinese != 0);
  OnInitDialog();
  CShellArt::RegisterAll();
  // children() gives direct children only, so only group boxes placed directly on the page get the
  // link-dialog style.
  for (QObject* child : children()) {
    if (auto* group = dynamic_cast<CSxGroupBox*>(child)) StyleLinkDialogGroup(*group);
  }
  m_title.SetBitmap(g_bChinese ? IDB_TITLE_CN : IDB_TITLE_EN);
  // Each skin takes four consecutive ids from its base (normal, pressed, hover, disabled), drawn
  // stretched to the button.
  m_mode1.SetSkin(IDB_START_MODE1, IDB_START_MODE1 + 1, IDB_START_MODE1 + 2, IDB_START_MODE1 + 3, 0, 0,
                  CxSkinButton::DRAW_STRETCH);
  m_mode2.SetSkin(IDB_START_MODE2, IDB_START_MODE2 + 1, IDB_START_MODE2 + 2, IDB_START_MODE2 + 3, 0, 0,
                  CxSkinButton::DRAW_STRETCH);
  update();
}

void CCaptionView::DrawBackground(QPainter& painter) {
  painter.drawPixmap(0, 0, CImageStore::Instance().Bitmap(static_cast<int>(IDB_START_BACKGROUND)));
}

void CCaptionView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  DrawBackground(painter);
}

bool CCaptionView::OnCommand(int id, UINT code) {
  switch (id) {
    case IDC_START_MODE1: OnButtonMode1(); return true;
    case IDC_START_MODE2: OnButtonMode2(); return true;
    default: return CDialogWindow::OnCommand(id, code);
  }
}

void CCaptionView::OnButtonMode1() { PostToMainWindow(ID_OPEN_MODE1); }

void CCaptionView::OnButtonMode2() { PostToMainWindow(ID_OPEN_MODE2); }

void CCaptionView::PostToMainWindow(UINT command) {
  // If the top-level window is not a CWindow, nothing is posted.
  if (auto* main = dynamic_cast<CWindow*>(window())) PostMessage(main, WM_COMMAND, command, 0);
}
