#include "Edit.h"

#include "WindowHooks.h"
#include "WindowStyles.h"

#include <algorithm>

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

// The Qt edit inside a CEdit: hands every input event to its owner's
// handlers, which call back into the plain Qt handling as their default.
class CEditBox : public QLineEdit {
public:
  explicit CEditBox(CEdit* owner) : QLineEdit(owner), m_owner(owner) {}

  void BaseKeyPress(QKeyEvent* e) { QLineEdit::keyPressEvent(e); }
  void BaseMousePress(QMouseEvent* e) { QLineEdit::mousePressEvent(e); }
  void BaseMouseDoubleClick(QMouseEvent* e) { QLineEdit::mouseDoubleClickEvent(e); }
  void BaseMouseMove(QMouseEvent* e) { QLineEdit::mouseMoveEvent(e); }

protected:
  void keyPressEvent(QKeyEvent* e) override { m_owner->OnKeyDown(e); }
  void focusInEvent(QFocusEvent* e) override {
    QLineEdit::focusInEvent(e);
    m_owner->OnSetFocus(CWindowHooks::FocusBefore());
  }
  void focusOutEvent(QFocusEvent* e) override {
    QLineEdit::focusOutEvent(e);
    // Qt has already moved the focus when the old owner hears of it.
    m_owner->OnKillFocus(QApplication::focusWidget());
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) {
      m_owner->OnLButtonDown(e);
    } else {
      QLineEdit::mousePressEvent(e);
    }
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) {
      m_owner->OnLButtonDblClk(e);
    } else {
      QLineEdit::mouseDoubleClickEvent(e);
    }
  }
  void mouseMoveEvent(QMouseEvent* e) override { m_owner->OnMouseMove(e); }

private:
  CEdit* m_owner;
};

CEdit::CEdit(QWidget* parent, int id) : CWindow(parent, id), m_box(new CEditBox(this)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_box);
  // A click takes the focus through OnLButtonDown, so a subclass decides
  // what happens before the edit has it.
  m_box->setFocusPolicy(Qt::TabFocus);
  setFocusProxy(m_box);
  QObject::connect(m_box, &QLineEdit::textChanged, m_box,
                   [this](const QString& text) { CWindow::SetWindowText(text.toStdString()); });
  QObject::connect(m_box, &QLineEdit::textEdited, m_box, [this](const QString& text) {
    FitLimit(text.size());
    OnUpdate();
  });
}

CEdit::~CEdit() {
  // The box goes first, so no focus-out reaches a half-destroyed owner.
  delete m_box;
}

QLineEdit* CEdit::LineEdit() const { return m_box; }

void CEdit::SetSel(int start, int end) {
  if (start < 0) {
    m_box->deselect();
    return;
  }
  const int length = static_cast<int>(m_box->text().size());
  if (end < 0 || end > length) end = length;
  start = std::min(start, length);
  m_box->setSelection(start, end - start);
}

void CEdit::GetSel(int& start, int& end) const {
  if (m_box->hasSelectedText()) {
    start = m_box->selectionStart();
    end = m_box->selectionEnd();
  } else {
    start = end = m_box->cursorPosition();
  }
}

void CEdit::SetReadOnly(BOOL readOnly) { m_box->setReadOnly(readOnly != FALSE); }

BOOL CEdit::IsReadOnly() const { return m_box->isReadOnly() ? TRUE : FALSE; }

BOOL CEdit::GetModify() const { return m_box->isModified() ? TRUE : FALSE; }

void CEdit::SetModify(BOOL modified) { m_box->setModified(modified != FALSE); }

// The limit stops typing and pasting only, as the classic edit's does: a
// text the program sets is shown whole, and while a text is longer than the
// limit the user can shorten it but not lengthen it.
void CEdit::LimitText(int chars) {
  m_limit = chars > 0 ? chars : 0;
  FitLimit(m_box->text().size());
}

void CEdit::FitLimit(qsizetype shown) {
  m_box->setMaxLength(m_limit > 0 ? static_cast<int>(std::max<qsizetype>(m_limit, shown)) : 32767);
}

std::string CEdit::UnselectedText() const {
  QString text = m_box->text();
  if (m_box->hasSelectedText()) text.remove(m_box->selectionStart(), m_box->selectedText().size());
  return text.toStdString();
}

BOOL CEdit::HasFocus() const { return m_box->hasFocus() ? TRUE : FALSE; }

void CEdit::ReplaceSel(const std::string& text) { m_box->insert(QString::fromStdString(text)); }

void CEdit::PreSubclassWindow() {
  const UINT style = GetStyle();
  Qt::Alignment horizontal = Qt::AlignLeft;
  if ((style & 3) == ES_CENTER) horizontal = Qt::AlignHCenter;
  if ((style & 3) == ES_RIGHT) horizontal = Qt::AlignRight;
  m_box->setAlignment(horizontal | Qt::AlignVCenter);
  SetReadOnly((style & ES_READONLY) != 0);
}

void CEdit::DefaultKeyDown(QKeyEvent* event) {
  const QString text = event->text();
  // Control characters (backspace, Ctrl+letter) stay editing keys.
  const bool typesCharacter = !text.isEmpty() && text.at(0).unicode() >= 0x20 && text.at(0).unicode() != 0x7F;
  if (typesCharacter) {
    OnChar(event);
  } else {
    m_box->BaseKeyPress(event);
  }
}

void CEdit::DefaultChar(QKeyEvent* event) { m_box->BaseKeyPress(event); }

void CEdit::DefaultLButtonDown(QMouseEvent* event) {
  if (!m_box->hasFocus()) m_box->setFocus(Qt::MouseFocusReason);
  m_box->BaseMousePress(event);
}

void CEdit::DefaultLButtonDblClk(QMouseEvent* event) { m_box->BaseMouseDoubleClick(event); }

void CEdit::DefaultMouseMove(QMouseEvent* event) { m_box->BaseMouseMove(event); }

void CEdit::OnWindowTextChanged() {
  const QString text = QString::fromStdString(GetWindowText());
  if (m_box->text() != text) {
    FitLimit(text.size());
    m_box->setText(text);
  }
  update();
}
