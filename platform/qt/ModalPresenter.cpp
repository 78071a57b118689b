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

CModalPresenter* g_installedModalPresenter = nullptr;

}  // namespace

CModalPresenter& GetModalPresenter() {
  static CQtModalPresenter qtPresenter;
  return g_installedModalPresenter ? *g_installedModalPresenter : qtPresenter;
}

void SetModalPresenter(CModalPresenter* presenter) { g_installedModalPresenter = presenter; }
