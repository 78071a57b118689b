#include "DialogWindow.h"

#include "ResourceScript.h"

#include <algorithm>
#include <map>

namespace {
std::map<std::string, CDialogWindow::ControlMaker>& Makers() {
  static std::map<std::string, CDialogWindow::ControlMaker> makers;
  return makers;
}
}  // namespace

CDialogWindow::CDialogWindow(QWidget* parent, int id) : CWindow(parent, id) {}

bool CDialogWindow::LoadTemplate(int dialogId, bool chinese) {
  const DialogTemplate* t = CResourceScript::Instance().FindDialog(dialogId);
  if (!t) return false;
  m_template = t;
  m_chinese = chinese;
  m_bound.clear();
  SetDlgCtrlID(dialogId);
  resize(t->size);
  SetWindowText(chinese && !t->captionZh.empty() ? t->captionZh : t->caption);
  return true;
}

bool CDialogWindow::BindControl(int controlId, CWindow& control) {
  if (!m_template) return false;
  const ControlTemplate* entry = m_template->FindControl(controlId);
  if (!entry) return false;
  control.setParent(this);
  control.ApplyTemplate(*entry, m_chinese);
  m_bound.push_back(controlId);
  return true;
}

std::vector<CWindow*> CDialogWindow::CreateUnboundControls() {
  std::vector<CWindow*> created;
  if (!m_template) return created;
  for (const auto& entry : m_template->controls) {
    if (std::find(m_bound.begin(), m_bound.end(), entry.id) != m_bound.end()) continue;
    auto it = Makers().find(entry.className);
    CWindow* w = it != Makers().end() ? it->second(this) : new CWindow(this);
    w->setParent(this);
    w->ApplyTemplate(entry, m_chinese);
    m_bound.push_back(entry.id);
    created.push_back(w);
  }
  return created;
}

void CDialogWindow::RegisterControlClass(const std::string& className, ControlMaker maker) {
  Makers()[className] = std::move(maker);
}
