#include "ControlServices.h"

#include "BitButton.h"

#include "model/ShellGlobals.h"
#include "platform/qt/DialogWindow.h"
#include "platform/qt/ImageStore.h"

void InstallControlServices() {
  CImageStore::Instance().SetLanguageSource([] { return g_bChinese != 0; });
  CDialogWindow::RegisterControlClass("CBitButton", [](QWidget* parent) { return new CBitButton(parent); });
}
