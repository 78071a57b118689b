// Every dialog template of the program's resource files can create all its
// controls: a class name in any area's file that no maker knows is caught
// here (the control library's, the grid's and the list's classes registered).
#include "support/QtTestApp.h"

#include "controls/ControlServices.h"
#include "grid/GridCtrl.h"
#include "grid/ListCtrl.h"
#include "grid/ListCtrlCl.h"
#include "platform/qt/DialogWindow.h"
#include "platform/qt/ResourceScript.h"

#include <string>

namespace KTV_SUITE_ID {

namespace {

class ResourcesTemplates : public QtFixture {};

TEST_F(ResourcesTemplates, EveryEmbeddedTemplateCreatesAllItsControls) {
  InstallControlServices();
  CGridCtrl::RegisterWindowClass();
  CListCtrl::RegisterWindowClass();
  CListCtrlCl::RegisterWindowClass();
  int checked = 0;
  for (const auto& [id, t] : CResourceScript::Instance().Dialogs()) {
    if (t.source.rfind(":/res/", 0) != 0) continue;
    CDialogWindow dialog;
    ASSERT_TRUE(dialog.LoadTemplate(id));
    std::string error;
    EXPECT_EQ(dialog.CreateUnboundControls(&error).size(), t.controls.size()) << error;
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

}  // namespace

}  // namespace KTV_SUITE_ID
