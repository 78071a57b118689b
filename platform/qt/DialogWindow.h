// A window laid out by a dialog template of the resource script: it takes
// the template's size, binds member controls to their ids (as DDX does) and
// creates the controls no member claimed. It runs modally (DoModal, through
// the modal presenter, so tests answer it) or lives as a modeless child
// (Create), and carries the dialog manager: Tab moves the focus in template
// order, Return clicks the focused push button or the default one (IDOK),
// Escape is IDCANCEL. A dialog that must never close on Return or Escape
// keeps those keys from IsDialogMessage in its PreTranslateMessage.
#pragma once

#include "ResourceTypes.h"
#include "Window.h"

#include <functional>
#include <string>
#include <vector>

class QEventLoop;

class CDialogWindow : public CWindow {
public:
  explicit CDialogWindow(QWidget* parent = nullptr, int id = 0);
  // A dialog of template `templateId`, loaded when it is first run or created.
  CDialogWindow(int templateId, QWidget* parent);
  ~CDialogWindow() override;

  // Loads the template: the window takes its size. False when the id is unknown.
  bool LoadTemplate(int dialogId, bool chinese);
  // In the language the language source gives (English when none is set).
  bool LoadTemplate(int dialogId);
  const DialogTemplate* Template() const { return m_template; }
  // Where templates take their language from when none is named.
  static void SetLanguageSource(std::function<bool()> isChinese);
  // What that source says now (English when none is set); for windows Qt
  // makes itself, the file dialogs.
  static bool LanguageIsChinese();

  // Makes `control` the template's control `controlId`: parent, id, rectangle,
  // style, caption, hidden and disabled states. False when the template has
  // no such control (the control is left alone).
  bool BindControl(int controlId, CWindow& control);
  // Leaves the template's control `controlId` to its owner, who binds it
  // later if ever (CreateUnboundControls makes no window for it): a control
  // no screen shows yet need not be made with the dialog. Bound later, it
  // lies above the controls bound before it. False when there is no such
  // control.
  bool DeferControl(int controlId);

  // Creates a window for each template control not yet bound, by its class
  // name through the registered makers, then stacks and orders every control
  // as the template lists them (the first on top, Tab in that order). A class
  // without a maker refuses the lot: nothing is created and `error` names
  // the template's file, the dialog and the control. The dialog owns what it
  // creates; a second call creates nothing twice.
  std::vector<CWindow*> CreateUnboundControls(std::string* error = nullptr);
  // Stacks and orders the template's controls as the template lists them.
  void ApplyTemplateOrder();

  using ControlMaker = std::function<CWindow*(QWidget* parent)>;
  static void RegisterControlClass(const std::string& className, ControlMaker maker);
  static bool IsControlClassRegistered(const std::string& className);

  // ---- Running -------------------------------------------------------------
  // Runs the dialog modally and returns what EndDialog was given. The dialog
  // becomes a top-level window over its parent; OnInitDialog runs first (an
  // EndDialog there ends it before it shows). While the program ends
  // (EndModalWindowsForExit) it returns IDCANCEL without showing anything.
  int DoModal();
  // The dialogs inside DoModal now, outermost first.
  static std::vector<CDialogWindow*> RunningModals();
  // Creates the dialog as a modeless child of `parent` (hidden until shown).
  BOOL Create(int templateId, QWidget* parent);
  // Ends the dialog with `result`: a modal run returns it; a modeless dialog hides.
  void EndDialog(int result);
  bool IsEnded() const { return m_ended; }
  int Result() const { return m_result; }
  // Runs an event loop until EndDialog (the Qt modal presenter uses it).
  void RunModalLoop();
  bool IsModal() const { return m_modal; }

  // ---- The dialog manager --------------------------------------------------
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // Tab, Shift+Tab, Return and Escape for the dialog, as above; TRUE when the
  // key was the dialog's.
  BOOL IsDialogMessage(MSG* pMsg);
  void SetDefID(int id) { m_defId = id; }
  int GetDefID() const { return m_defId; }
  // The focus to a control, to the next or previous tab stop.
  void GotoDlgCtrl(QWidget* control);
  void NextDlgCtrl();
  void PrevDlgCtrl();
  // The template's controls that take Tab, in template order (visible or not).
  std::vector<CWindow*> TabStops() const;

  // IDOK runs OnOK, IDCANCEL OnCancel.
  bool OnCommand(int id, UINT code) override;

protected:
  // Binds the members (BindControl) and creates the other controls; TRUE
  // lets the first tab stop take the focus.
  virtual BOOL OnInitDialog();
  // Where a dialog binds its member controls to the template.
  virtual void DoDataExchange() {}
  virtual void OnOK() { EndDialog(1); }
  virtual void OnCancel() { EndDialog(2); }
  // The window's close box (and a presenter giving up): Cancel.
  virtual void OnClose() { OnCancel(); }

  void closeEvent(QCloseEvent* event) override;

private:
  void InitDialog();
  void MakeTopLevel();
  // The window as a fault names it: its template and caption.
  std::string ModalName() const;
  void MoveFocus(bool forward);
  CWindow* ChildHolding(QWidget* w) const;

  int m_templateId = 0;
  const DialogTemplate* m_template = nullptr;
  bool m_chinese = false;
  std::vector<int> m_boundIds;  // ids bound by members
  std::vector<bool> m_created;  // per template entry: created or bound
  int m_defId = 1;
  int m_result = 2;
  bool m_ended = false;
  bool m_modal = false;
  QEventLoop* m_loop = nullptr;
};
