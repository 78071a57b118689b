#include "PopupMenuPresenter.h"

#include <QAction>
#include <QMenu>

namespace {

class CQtPopupMenuPresenter : public CPopupMenuPresenter {
public:
  int Track(const PopupMenuRequest& request) override {
    if (!request.menu) return 0;
    const QAction* chosen = request.menu->exec(request.screenPos);
    return chosen ? chosen->data().toInt() : 0;
  }
};

CPopupMenuPresenter* g_installedPresenter = nullptr;

}  // namespace

CPopupMenuPresenter& GetPopupMenuPresenter() {
  static CQtPopupMenuPresenter qtPresenter;
  return g_installedPresenter ? *g_installedPresenter : qtPresenter;
}

void SetPopupMenuPresenter(CPopupMenuPresenter* presenter) { g_installedPresenter = presenter; }

int TrackPopupMenu(QMenu& menu, QPoint screenPos, QWidget* owner) {
  return GetPopupMenuPresenter().Track({&menu, screenPos, owner});
}
