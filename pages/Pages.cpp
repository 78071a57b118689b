#include "pages/Pages.h"

#include "pages/OutputDlg.h"
#include "shell/PageRegistry.h"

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

void RegisterPages() { SetPageFactory(PAGE_OUTPUT, FactoryOf<COutputDlg>()); }
