// The main window's own minimise and close buttons. The view's form lays
// them out with its controls, but they belong to the window, as a frame's
// caption buttons do: they are lifted onto the main window, above the view
// and where the form put them, show and hide with the view and tell it
// when clicked. So the cover of a busy link (shell/TransferCover.h), which
// takes the view's input but never the main window's, leaves them usable,
// and the program can be minimised or left at any time.
#pragma once

#include <QObject>
#include <QPointer>

#include <initializer_list>
#include <vector>

class CWindow;

class CWindowButtons : public QObject {
public:
  // A view that is its own window keeps its buttons.
  CWindowButtons(CWindow& view, std::initializer_list<CWindow*> buttons);
  ~CWindowButtons() override;
  CWindowButtons(const CWindowButtons&) = delete;
  CWindowButtons& operator=(const CWindowButtons&) = delete;

protected:
  // The view shown or hidden: the buttons with it.
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void Lift(CWindow& button);

  CWindow& m_view;
  // The lifted buttons, and whether the form shows each.
  std::vector<QPointer<CWindow>> m_buttons;
  std::vector<bool> m_shown;
};
