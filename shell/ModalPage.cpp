/*
 * Keeps the System button's window maker in one function-local static, which is set and copied by
 * value.
 */
#include "shell/ModalPage.h"

namespace {

ModalPageFactory& SystemPageFactory() {
  static ModalPageFactory factory;
  return factory;
}

}  // namespace

void SetSystemPageFactory(ModalPageFactory factory) { SystemPageFactory() = std::move(factory); }

ModalPageFactory GetSystemPageFactory() { return SystemPageFactory(); }
