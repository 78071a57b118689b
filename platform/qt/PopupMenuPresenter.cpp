/*
 * Shows popup menus through a replaceable presenter. TrackPopupMenu first checks that a person may
 * be waited on and styles the menu. It then asks the presenter in use for a command id and drops
 * any id that is not choosable. Finally it returns the id or posts it to the owner window. The Qt
 * presenter opens the menu at a corner shifted by the alignment flags.
 */
#include "PopupMenuPresenter.h"

#include "MenuBuilder.h"
#include "PersonWaitCheck.h"
#include "ProgramLook.h"
#include "Window.h"

#include "platform/Messages.h"

#include <QAction>
#include <QMenu>

namespace {

// The menu's top-left corner for a point and the alignment flags.
QPoint AlignedCorner(const QMenu& menu, QPoint p, UINT flags) {
  const QSize size = menu.sizeHint();
  if (flags & TPM_RIGHTALIGN) {
    // Example: a menu 120 pixels wide at x=500 with TPM_RIGHTALIGN starts at x=380, so its right
    // edge lands on the point.
    p.rx() -= size.width();
  } else if (flags & TPM_CENTERALIGN) {
    p.rx() -= size.width() / 2;
  }
  if (flags & TPM_BOTTOMALIGN) {
    p.ry() -= size.height();
  } else if (flags & TPM_VCENTERALIGN) {
    p.ry() -= size.height() / 2;
  }
  return p;
}

class CQtPopupMenuPresenter : public CPopupMenuPresenter {
public:
  int Track(const PopupMenuRequest& request) override {
    if (!request.menu) return 0;
    const QAction* chosen = request.menu->exec(AlignedCorner(*request.menu, request.screenPos, request.flags));
    return chosen ? chosen->data().toInt() : 0;
  }
};

CPopupMenuPresenter* g_installedPopupMenuPresenter = nullptr;

}  // namespace

CPopupMenuPresenter& GetPopupMenuPresenter() {
  static CQtPopupMenuPresenter qtPresenter;
  // An installed presenter takes precedence; the Qt presenter is built on first call and kept for
  // the rest of the run.
  return g_installedPopupMenuPresenter ? *g_installedPopupMenuPresenter : qtPresenter;
}

void SetPopupMenuPresenter(CPopupMenuPresenter* presenter) { g_installedPopupMenuPresenter = presenter; }

int TrackPopupMenu(QMenu& menu, QPoint screenPos, QWidget* owner, UINT flags) {
  // Under a lock the link needs, the menu closes unchosen before it opens.
  if (!CPersonWaitCheck::MayWait("popup menu")) return 0;
  CProgramLook::ApplyTo(menu);
  int id = GetPopupMenuPresenter().Track({&menu, screenPos, owner, flags});
  if (id != 0 && !IsMenuItemChoosable(menu, id)) id = 0;
  if (flags & TPM_RETURNCMD) return id;
  if (id == 0) return 0;
  if (auto* window = dynamic_cast<CWindow*>(owner)) window->Post(WM_COMMAND, MAKELONG(static_cast<WORD>(id), 0), 0);
  return 1;
}
