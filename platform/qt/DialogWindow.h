// A window laid out by a dialog template of the resource script: it takes
// the template's size, binds member controls to their ids (as DDX does) and
// can create the controls no member claimed.
#pragma once

#include "ResourceTypes.h"
#include "Window.h"

#include <functional>
#include <string>
#include <vector>

class CDialogWindow : public CWindow {
public:
  explicit CDialogWindow(QWidget* parent = nullptr, int id = 0);

  // Loads the template: the window takes its size. False when the id is unknown.
  bool LoadTemplate(int dialogId, bool chinese = false);
  const DialogTemplate* Template() const { return m_template; }

  // Makes `control` the template's control `controlId`: parent, id, rectangle,
  // style, caption, hidden and disabled states. False when the template has
  // no such control (the control is left alone).
  bool BindControl(int controlId, CWindow& control);

  // Creates a window for each template control not yet bound, by its class
  // name through the registered makers (a plain CWindow when none is known).
  // The dialog owns what it creates.
  std::vector<CWindow*> CreateUnboundControls();

  using ControlMaker = std::function<CWindow*(QWidget* parent)>;
  static void RegisterControlClass(const std::string& className, ControlMaker maker);

private:
  const DialogTemplate* m_template = nullptr;
  bool m_chinese = false;
  std::vector<int> m_bound;
};
