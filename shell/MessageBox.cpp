/*
 * Builds and runs the program's message box. The constructor lays out a label and two push buttons
 * from dialog template 116, with fixed fallback rectangles. OnInitDialog then fills them from the
 * text, type and display code through CMessageBoxRules. Every way of ending the box goes through
 * EndWith, which turns it into the type's answer. SetParams takes effect only if it is called
 * before OnInitDialog.
 */
#include "shell/MessageBox.h"

#include "model/DataDefine.h"
#include "model/ShellGlobals.h"
#include "platform/qt/ImageGenerator.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "platform/qt/MessageBoxQueue.h"
#include "platform/qt/ProgramLook.h"
#include "platform/qt/ResourceScript.h"
#include "shell/LinkDialogLook.h"
#include "shell/SharedObjects.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

// A missing template or control id gives the fallback rectangle, so the box still lays out when
// its template failed to load.
QRect TemplateRect(const DialogTemplate* dialog, int id, QRect fallback) {
  if (!dialog) return fallback;
  const ControlTemplate* control = dialog->FindControl(id);
  return control ? control->rect : fallback;
}

}  // namespace

CMessageBox::CMessageBox(const std::string& text, UINT type, const std::string& caption, int displayCode,
                         QWidget* owner)
    : CDialogWindow(owner, IDD_MESSAGE_BOX),
      m_strText(text),
      m_nType(type),
      m_nDisplayCode(displayCode),
      m_strCaption(caption) {
  BuildControls();
}

CMessageBox::CMessageBox(QWidget* owner) : CDialogWindow(owner, IDD_MESSAGE_BOX) { BuildControls(); }

void CMessageBox::SetParams(const std::string& text, UINT type, UINT /*spare*/, int displayCode) {
  m_strText = text;
  m_nType = type;
  m_nDisplayCode = displayCode;
  m_strCaption = g_strDeviceName;
}

void CMessageBox::BuildControls() {
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  // If the template fails to load, the box is 320 x 137, and the fallback rectangles below fit
  // inside that size.
  if (!LoadTemplate(IDD_MESSAGE_BOX, g_bChinese != 0)) resize(320, 137);
  const DialogTemplate* dialog = Template();
  m_pLabel = new QLabel(this);
  m_pLabel->setGeometry(TemplateRect(dialog, IDC_MESSAGE_TEXT, QRect(16, 28, 288, 64)));
  m_pLabel->setAlignment(Qt::AlignCenter);
  m_pLabel->setWordWrap(true);
  QPalette text = m_pLabel->palette();
  text.setColor(QPalette::WindowText, CImageGenerator::Text());
  m_pLabel->setPalette(text);
  m_pFirst = new QPushButton(this);
  m_pFirst->setGeometry(TemplateRect(dialog, IDOK, QRect(65, 98, 88, 25)));
  m_pSecond = new QPushButton(this);
  m_pSecond->setGeometry(TemplateRect(dialog, IDCANCEL, QRect(177, 98, 88, 25)));
  for (QPushButton* button : {m_pFirst, m_pSecond}) {
    button->setStyleSheet(CProgramLook::PushButtonStyleSheet());
    button->setAutoDefault(false);
  }
  m_pFirst->setText("OK");
  m_pSecond->setText("Cancel");
  QObject::connect(m_pFirst, &QPushButton::clicked, this, [this] { OnOK(); });
  QObject::connect(m_pSecond, &QPushButton::clicked, this, [this] { OnCancel(); });
}

bool CMessageBox::IsNotice() const { return CMessageBoxQueue::IsNotice(m_nType); }

// The program's dark ground under the light text, as every dialog of ours.
void CMessageBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintLinkDialogGround(*this, painter);
}

BOOL CMessageBox::OnInitDialog() {
  m_pLabel->setText(QString::fromStdString(m_strText));
  FitText();
  // For example, display code 2001 gives the warning caption in the current language, while a code
  // of 3000 keeps the given caption and also starts a 3000 ms self-closing timer.
  m_strCaption = CMessageBoxRules::CaptionOf(m_nDisplayCode, m_strCaption, g_bChinese != 0);
  SetWindowText(m_strCaption);
  setWindowTitle(QString::fromStdString(m_strCaption));
  if (const int ms = CMessageBoxRules::AutoCloseMsOf(m_nDisplayCode)) SetTimer(CMessageBoxRules::TIMER_AUTO_CLOSE, ms);
  SetButtonTexts();
  // Visibility must be set before the default button is chosen, because DefaultButton checks
  // whether the first button is hidden.
  LayoutButtons();
  // Return presses the box's first button, or its only one.
  SetDefID(DefaultButton() == m_pFirst ? IDOK : IDCANCEL);
  DefaultButton()->setFocus();
  if (m_nType & MB_READ_FIRST) m_readFirst.Begin({m_pFirst, m_pSecond}, DefaultButton());
  return TRUE;
}

QPushButton* CMessageBox::DefaultButton() const { return m_pFirst->isHidden() ? m_pSecond : m_pFirst; }

// A text taller than the template's text area makes the box taller, its
// buttons moving down with it (a list of values, say).
void CMessageBox::FitText() {
  // heightForWidth gives the height the wrapped text needs. For example, text needing 96 pixels in
  // a 64-pixel label gives an extra 32, which moves the buttons and grows the box by 32.
  const int extra = m_pLabel->heightForWidth(m_pLabel->width()) - m_pLabel->height();
  if (extra <= 0) return;
  m_pLabel->resize(m_pLabel->width(), m_pLabel->height() + extra);
  for (QPushButton* button : {m_pFirst, m_pSecond}) button->move(button->x(), button->y() + extra);
  setFixedSize(width(), height() + extra);
}

void CMessageBox::SetButtonTexts() {
  const MessageBoxLook look = CMessageBoxRules::LookOf(m_nType, g_bChinese != 0);
  m_pFirst->setText(QString::fromStdString(look.firstText));
  m_pSecond->setText(QString::fromStdString(look.secondText));
}

void CMessageBox::LayoutButtons() {
  const MessageBoxLook look = CMessageBoxRules::LookOf(m_nType, g_bChinese != 0);
  m_pFirst->setVisible(look.firstVisible);
  m_pSecond->setVisible(look.secondVisible);
  if (!look.centred) return;
  CenterButton(look.firstVisible ? m_pFirst : m_pSecond);
}

void CMessageBox::CenterButton(QPushButton* button) {
  QRect r = button->geometry();
  // Only the x changes: a box 320 wide with a button 88 wide puts the button at x 116.
  r.moveLeft(CMessageBoxRules::CentredX(width(), r.width()));
  button->setGeometry(r);
}

// The first way of ending counts; later ones (a click queued behind the
// timer) change nothing. A box to be read first ends by no key, click or
// close box until it takes input.
void CMessageBox::EndWith(MessageBoxAction action) {
  if (IsEnded()) return;
  // While input is not yet allowed, only the timeout ends the box; any other action is dropped
  // rather than deferred.
  if (IsTakingNoInput() && action != MessageBoxAction::Timeout) return;
  KillTimer(CMessageBoxRules::TIMER_AUTO_CLOSE);
  EndDialog(CMessageBoxRules::AnswerOf(m_nType, action));
}

void CMessageBox::OnOK() { EndWith(MessageBoxAction::First); }

void CMessageBox::OnCancel() { EndWith(MessageBoxAction::Second); }

void CMessageBox::OnTimer(UINT id) {
  if (id == CMessageBoxRules::TIMER_AUTO_CLOSE) EndWith(MessageBoxAction::Timeout);
  // Every timer id is passed on to the read-first helper, even when the auto-close timer has just
  // ended the box.
  m_readFirst.OnTimer(id);
}
