/*
 * Registers a factory that builds a COutputDlg inside each view's page host, wires it to that view
 * and model, and finds the page again.
 */
#include "pages/OutputPage.h"

#include "pages/OutputDlg.h"
#include "shell/QRB517View.h"

void RegisterOutputPage() {
  CQRB517View::SetPageFactory(PAGE_OUTPUT, [](QWidget* host, CQRB517View& view, CKTV_Data* model) -> CWindow* {
    auto* page = new COutputDlg();
    page->Create(host);
    page->SetView(&view);
    page->SetKTVData(model);
    return page;
  });
}

COutputDlg* GetOutputPage(const CQRB517View& view) { return dynamic_cast<COutputDlg*>(view.GetPage(PAGE_OUTPUT)); }
