// Which window the main view builds for each page. The pages library
// registers its pages here before the view is built (RegisterPages, called
// by main and by tests); a page nobody registered shows its placeholder.
#pragma once

#include "shell/ViewPage.h"

#include <functional>

class CKTV_Data;
class IViewServices;
class QWidget;

// Makes the page: a window inside `host` (the view places and hides it),
// served by `services`, showing `model`.
using PageFactory = std::function<IViewPage*(QWidget* host, IViewServices& services, CKTV_Data* model)>;

// Replaces the maker of `page` for the views built afterwards; null brings
// back the placeholder. Pages outside PAGE_INPUT..PAGE_LEVEL are ignored.
void SetPageFactory(int page, PageFactory factory);
// The maker of `page` (empty: the placeholder).
PageFactory GetPageFactory(int page);

// Registers a factory for the life of the object (tests), restoring the one before.
class CScopedPageFactory {
public:
  CScopedPageFactory(int page, PageFactory factory);
  ~CScopedPageFactory();
  CScopedPageFactory(const CScopedPageFactory&) = delete;
  CScopedPageFactory& operator=(const CScopedPageFactory&) = delete;

private:
  int m_page;
  PageFactory m_previous;
};
