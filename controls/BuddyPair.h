// Two buttons that share a button's hover look (an image and its labels
// light up together). Not owned; a buddy that is destroyed drops out.
#pragma once

#include <QPointer>

template <class TButton>
class CBuddyPair {
public:
  void Set(TButton* first, TButton* second) {
    m_first = first;
    m_second = second;
  }
  void Forget() { Set(nullptr, nullptr); }
  // Gives both buddies the hover look, unless the owner is checked.
  void Update(bool ownerChecked, bool hovered) {
    if (ownerChecked) return;
    if (m_first) m_first->SetHover(hovered);
    if (m_second) m_second->SetHover(hovered);
  }
  TButton* First() const { return m_first; }
  TButton* Second() const { return m_second; }

private:
  QPointer<TButton> m_first;
  QPointer<TButton> m_second;
};
