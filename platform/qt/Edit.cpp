#include "Edit.h"

#include "WindowHooks.h"
#include "WindowStyles.h"

#include "ImageStore.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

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

namespace {

bool s_boxesWait = false;

std::vector<QPointer<CEdit>>& WaitingEdits() {
  static std::vector<QPointer<CEdit>> edits;
  return edits;
}

std::string ColourKey(const QColor& colour) { return colour.name(QColor::HexArgb).toStdString(); }

// The colours a line edit paints with, in every state.
std::string PaletteKey(const QPalette& palette) {
  std::string key;
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::Base, QPalette::Window, QPalette::PlaceholderText}) {
      key += ColourKey(palette.color(group, role)) + ",";
    }
  }
  return key;
}

}  // namespace

CEdit::CEdit(QWidget* parent, int id) : CWindow(parent, id) {
  if (s_boxesWait) {
    WaitingEdits().emplace_back(this);
    return;
  }
  MakeBox();
}

CEdit::~CEdit() {
  // The box goes first, so no focus-out reaches a half-destroyed owner.
  delete m_box;
}

void CEdit::SetBoxesWait(bool wait) {
  s_boxesWait = wait;
  if (!wait) WaitingEdits().clear();
}

void CEdit::MakeWaitingBoxes() {
  s_boxesWait = false;
  std::vector<QPointer<CEdit>> waiting = std::exchange(WaitingEdits(), {});
  for (const QPointer<CEdit>& edit : waiting) {
    if (edit) edit->MakeBox();
  }
}

void CEdit::MakeBox() {
  if (m_box) return;
  m_box = new CEditBox(this);
  ApplyBoxSettings(*m_box);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_box);
  m_box->setGeometry(rect());
  // A click takes the focus through OnLButtonDown, so a subclass decides
  // what happens before the edit has it.
  m_box->setFocusPolicy(Qt::TabFocus);
  setFocusProxy(m_box);
  // Qt tells of a user's edit before it tells of the text change: the text
  // is taken first, so the owner's handler reads what the edit now shows,
  // and the change then takes the text as it stands, should the handler
  // have rewritten it.
  QObject::connect(m_box, &QLineEdit::textChanged, m_box,
                   [this] { CWindow::SetWindowText(m_box->text().toStdString()); });
  QObject::connect(m_box, &QLineEdit::textEdited, m_box, [this](const QString& text) {
    CWindow::SetWindowText(text.toStdString());
    FitLimit(text.size());
    OnUpdate();
  });
  m_box->show();
  update();
}

CEditBox& CEdit::Box() const {
  if (!m_box) const_cast<CEdit*>(this)->MakeBox();
  return *m_box;
}

void CEdit::ApplyBoxSettings(QLineEdit& box) const {
  box.setFrame(m_frame);
  box.setAttribute(Qt::WA_InputMethodEnabled, m_inputMethod);
  if (m_paletteSet) box.setPalette(m_palette);
  box.setAlignment(m_alignment);
  box.setReadOnly(m_readOnly);
  const QString text = QString::fromStdString(GetWindowText());
  box.setMaxLength(m_limit > 0 ? static_cast<int>(std::max<qsizetype>(m_limit, text.size())) : 32767);
  box.setText(text);
}

QLineEdit* CEdit::LineEdit() const { return &Box(); }

void CEdit::SetBoxFrame(bool frame) {
  m_frame = frame;
  if (m_box) m_box->setFrame(frame);
  update();
}

void CEdit::SetBoxInputMethod(bool enabled) {
  m_inputMethod = enabled;
  if (m_box) m_box->setAttribute(Qt::WA_InputMethodEnabled, enabled);
}

QPalette CEdit::BoxPalette() const { return m_box ? m_box->palette() : (m_paletteSet ? m_palette : palette()); }

void CEdit::SetBoxPalette(const QPalette& palette) {
  m_palette = palette;
  m_paletteSet = true;
  if (m_box) m_box->setPalette(palette);
  update();
}

// ---- While the Qt edit waits ------------------------------------------------------

bool CEdit::event(QEvent* event) {
  const bool handled = CWindow::event(event);
  // The face goes over whatever the subclass painted, where the box would.
  if (event->type() == QEvent::Paint && !m_box) {
    QPainter painter(this);
    painter.drawImage(0, 0, WaitingFace());
  }
  return handled;
}

void CEdit::focusInEvent(QFocusEvent* event) {
  if (m_box) return CWindow::focusInEvent(event);
  MakeBox();
  m_box->setFocus(event->reason());
}

// A press or double click on an edit whose box waits makes the box and
// reaches it, as it would have.
void CEdit::mousePressEvent(QMouseEvent* event) {
  if (m_box) return CWindow::mousePressEvent(event);
  MakeBox();
  QCoreApplication::sendEvent(m_box, event);
}

void CEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  if (m_box) return CWindow::mouseDoubleClickEvent(event);
  MakeBox();
  QCoreApplication::sendEvent(m_box, event);
}

// Named by everything a line edit's face depends on, so a start shows it
// without laying out its text.
QImage CEdit::WaitingFace() const {
  const QPalette palette = BoxPalette();
  const std::string name = "edit|" + font().key().toStdString() + "|" + PaletteKey(palette) + "|" +
                           std::to_string(width()) + "x" + std::to_string(height()) + "|" +
                           std::to_string(static_cast<int>(m_alignment)) + "|" + (m_frame ? "frame" : "flat") + "|" +
                           (m_readOnly ? "read-only" : "editable") + "|" + (isEnabled() ? "enabled" : "disabled") +
                           "|" + GetWindowText();
  return CImageStore::Instance().TextImage(name, [this] { return DrawFace(); });
}

// A line edit set up as the box would be, drawn without its window's ground.
QImage CEdit::DrawFace() const {
  QLineEdit face;
  face.setAttribute(Qt::WA_DontShowOnScreen);
  face.setFont(font());
  face.setPalette(BoxPalette());
  ApplyBoxSettings(face);
  face.setEnabled(isEnabled());
  face.resize(size());
  QImage image(size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  face.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

void CEdit::SetSel(int start, int end) {
  CEditBox& box = Box();
  if (start < 0) {
    box.deselect();
    return;
  }
  const int length = static_cast<int>(box.text().size());
  if (end < 0 || end > length) end = length;
  start = std::min(start, length);
  box.setSelection(start, end - start);
}

void CEdit::GetSel(int& start, int& end) const {
  const CEditBox& box = Box();
  if (box.hasSelectedText()) {
    start = box.selectionStart();
    end = box.selectionEnd();
  } else {
    start = end = box.cursorPosition();
  }
}

void CEdit::SetReadOnly(BOOL readOnly) {
  m_readOnly = readOnly != FALSE;
  if (m_box) m_box->setReadOnly(m_readOnly);
}

BOOL CEdit::IsReadOnly() const { return m_readOnly ? TRUE : FALSE; }

// A waiting box has not been typed into.
BOOL CEdit::GetModify() const { return m_box && m_box->isModified() ? TRUE : FALSE; }

void CEdit::SetModify(BOOL modified) {
  if (modified || m_box) Box().setModified(modified != FALSE);
}

// The limit stops typing and pasting only, as the classic edit's does: a
// text the program sets is shown whole, and while a text is longer than the
// limit the user can shorten it but not lengthen it.
void CEdit::LimitText(int chars) {
  m_limit = chars > 0 ? chars : 0;
  if (m_box) FitLimit(m_box->text().size());
}

void CEdit::FitLimit(qsizetype shown) {
  m_box->setMaxLength(m_limit > 0 ? static_cast<int>(std::max<qsizetype>(m_limit, shown)) : 32767);
}

std::string CEdit::UnselectedText() const {
  if (!m_box) return GetWindowText();
  QString text = m_box->text();
  if (m_box->hasSelectedText()) text.remove(m_box->selectionStart(), m_box->selectedText().size());
  return text.toStdString();
}

BOOL CEdit::HasFocus() const { return m_box && m_box->hasFocus() ? TRUE : FALSE; }

void CEdit::ReplaceSel(const std::string& text) { Box().insert(QString::fromStdString(text)); }

void CEdit::PreSubclassWindow() {
  const UINT style = GetStyle();
  Qt::Alignment horizontal = Qt::AlignLeft;
  if ((style & 3) == ES_CENTER) horizontal = Qt::AlignHCenter;
  if ((style & 3) == ES_RIGHT) horizontal = Qt::AlignRight;
  m_alignment = horizontal | Qt::AlignVCenter;
  if (m_box) m_box->setAlignment(m_alignment);
  SetReadOnly((style & ES_READONLY) != 0);
}

void CEdit::DefaultKeyDown(QKeyEvent* event) {
  const QString text = event->text();
  // Control characters (backspace, Ctrl+letter) stay editing keys.
  const bool typesCharacter = !text.isEmpty() && text.at(0).unicode() >= 0x20 && text.at(0).unicode() != 0x7F;
  if (typesCharacter) {
    OnChar(event);
  } else {
    Box().BaseKeyPress(event);
  }
}

void CEdit::DefaultChar(QKeyEvent* event) { Box().BaseKeyPress(event); }

void CEdit::DefaultLButtonDown(QMouseEvent* event) {
  CEditBox& box = Box();
  if (!box.hasFocus()) box.setFocus(Qt::MouseFocusReason);
  box.BaseMousePress(event);
}

void CEdit::DefaultLButtonDblClk(QMouseEvent* event) { Box().BaseMouseDoubleClick(event); }

void CEdit::DefaultMouseMove(QMouseEvent* event) { Box().BaseMouseMove(event); }

void CEdit::OnWindowTextChanged() {
  const QString text = QString::fromStdString(GetWindowText());
  if (m_box && m_box->text() != text) {
    FitLimit(text.size());
    m_box->setText(text);
  }
  update();
}
