#include "pages/Pages.h"

#include "pages/CurSYSDlg.h"
#include "pages/InPutDlg.h"
#include "pages/Level_Delay_Dlg.h"
#include "pages/OutputDlg.h"
#include "shell/ModalPage.h"
#include "shell/PageRegistry.h"

#include <memory>

namespace {

// A page of class `Page`: built from its template inside the view's page
// host, served by the view and showing the model.
template <class Page>
PageFactory FactoryOf() {
  return [](QWidget* host, IViewServices& services, CKTV_Data* model) -> IViewPage* {
    auto* page = new Page();
    page->Create(host);
    page->SetViewServices(&services);
    page->SetKTVData(model);
    return page;
  };
}

}  // namespace

void RegisterPages() {
  SetPageFactory(PAGE_INPUT, FactoryOf<CInPutDlg>());
  SetPageFactory(PAGE_OUTPUT, FactoryOf<COutputDlg>());
  SetPageFactory(PAGE_LEVEL, FactoryOf<CLevel_Delay_Dlg>());
  // The System button's window, the limiter/compressor page.
  SetSystemPageFactory([](QWidget* owner, IViewServices& services, CKTV_Data* model) -> std::unique_ptr<IModalPage> {
    auto page = std::make_unique<CCurSYSDlg>(owner);
    page->SetViewServices(&services);
    page->SetKTVData(model);
    return page;
  });
}
