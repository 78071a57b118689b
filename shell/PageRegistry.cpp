/*
 * Holds one factory per page in a table built on its first use; the scoped class swaps a factory
 * in and puts the earlier one back when it is destroyed.
 */
#include "shell/PageRegistry.h"

#include <array>

namespace {

std::array<PageFactory, PAGE_COUNT>& Factories() {
  static std::array<PageFactory, PAGE_COUNT> factories;
  return factories;
}

bool IsPage(int page) { return page >= 0 && page < PAGE_COUNT; }

}  // namespace

void SetPageFactory(int page, PageFactory factory) {
  if (IsPage(page)) Factories()[static_cast<size_t>(page)] = std::move(factory);
}

// An out-of-range page reads as an empty factory, the same as one nobody registered.
PageFactory GetPageFactory(int page) { return IsPage(page) ? Factories()[static_cast<size_t>(page)] : PageFactory(); }

CScopedPageFactory::CScopedPageFactory(int page, PageFactory factory) : m_page(page), m_previous(GetPageFactory(page)) {
  SetPageFactory(page, std::move(factory));
}

CScopedPageFactory::~CScopedPageFactory() { SetPageFactory(m_page, std::move(m_previous)); }
