#include "Adv_ComBox.h"

#include "ChangeNotice.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QMouseEvent>

// The Qt combo box inside: a left press goes to the owner, never to the list.
class CAdvComboBox : public QComboBox {
public:
  explicit CAdvComboBox(CAdv_ComBox* owner) : QComboBox(owner), m_owner(owner) {}

protected:
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return QComboBox::mousePressEvent(e);
    e->accept();
    m_owner->OnLButtonDown();
  }
  // The second press of a double click opens nothing either.
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return QComboBox::mouseDoubleClickEvent(e);
    e->accept();
  }

private:
  CAdv_ComBox* m_owner;
};

CAdv_ComBox::CAdv_ComBox(QWidget* parent, int id) : CWindow(parent, id), m_combo(new CAdvComboBox(this)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_combo);
  // A click does not take the focus (the click itself is skipped).
  m_combo->setFocusPolicy(Qt::TabFocus);
  setFocusProxy(m_combo);
}

QComboBox* CAdv_ComBox::ComboBox() const { return m_combo; }

void CAdv_ComBox::OnLButtonDown() { SendChangeNotice(*this, ID_ADVCOMBO_CLICK); }

int CAdv_ComBox::AddString(const std::string& text) {
  m_combo->addItem(QString::fromStdString(text));
  return m_combo->count() - 1;
}

void CAdv_ComBox::ResetContent() { m_combo->clear(); }

int CAdv_ComBox::GetCount() const { return m_combo->count(); }

int CAdv_ComBox::SetCurSel(int index) {
  if (index < -1 || index >= m_combo->count()) {
    m_combo->setCurrentIndex(-1);
    return -1;
  }
  m_combo->setCurrentIndex(index);
  return index;
}

int CAdv_ComBox::GetCurSel() const { return m_combo->currentIndex(); }
