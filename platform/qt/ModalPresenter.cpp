#include "ModalPresenter.h"

#include "DialogPlacement.h"
#include "DialogWindow.h"

namespace {

class CQtModalPresenter : public CModalPresenter {
public:
  void Run(CDialogWindow& dialog) override {
    dialog.setWindowModality(Qt::ApplicationModal);
    PlaceDialogOverOwner(dialog);
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    dialog.RunModalLoop();
  }
};

CModalPresenter* g_installedPresenter = nullptr;

}  // namespace

CModalPresenter& GetModalPresenter() {
  static CQtModalPresenter qtPresenter;
  return g_installedPresenter ? *g_installedPresenter : qtPresenter;
}

void SetModalPresenter(CModalPresenter* presenter) { g_installedPresenter = presenter; }
