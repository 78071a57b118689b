/*
 * Connects the window layer to the program at start-up. The image store and the dialog windows get
 * a callback that reports the language, and each RegisterControlClass call maps a class name used
 * in dialog templates to a factory that creates that control under the given parent. Both language
 * callbacks read g_bChinese every time they are called, so a later change of the flag is seen
 * without installing again. Each factory passes only the parent.
 */
#include "ControlServices.h"

#include "Adv_ComBox.h"
#include "AlnumEdit.h"
#include "BitButton.h"
#include "BitmapDraw.h"
#include "BtnPng.h"
#include "ButtonRadio.h"
#include "ComBoxBtn.h"
#include "HyLink.h"
#include "SxGroupBox.h"
#include "TransparentStatic.h"
#include "XPButton.h"
#include "xSkinButton.h"
#include "BitmapSlider.h"
#include "CFStatic.h"
#include "ChEnEdit.h"
#include "NumEdit.h"
#include "NumSpin.h"
#include "EnTabCtrl.h"
#include "FontStatic.h"
#include "GradientProgressCtrl.h"
#include "MuteStatic.h"
#include "SLamp.h"
#include "Show_Link.h"
#include "COM_EXT_LIMStatic.h"

#include "model/ShellGlobals.h"
#include "platform/qt/DialogWindow.h"
#include "platform/qt/Edit.h"
#include "platform/qt/IPAddressCtrl.h"
#include "platform/qt/ImageGenerator.h"
#include "platform/qt/ImageStore.h"

void InstallControlServices() {
  // The same flag drives both callbacks, so images and dialogs always follow one language.
  CImageStore::Instance().SetLanguageSource([] { return g_bChinese != 0; });
  CDialogWindow::SetLanguageSource([] { return g_bChinese != 0; });
  CDialogWindow::RegisterControlClass("CBitButton", [](QWidget* parent) { return new CBitButton(parent); });
  CDialogWindow::RegisterControlClass("CBtnPng", [](QWidget* parent) { return new CBtnPng(parent); });
  CDialogWindow::RegisterControlClass("CButtonRadio", [](QWidget* parent) { return new CButtonRadio(parent); });
  CDialogWindow::RegisterControlClass("CXPButton", [](QWidget* parent) { return new CXPButton(parent); });
  CDialogWindow::RegisterControlClass("CxSkinButton", [](QWidget* parent) { return new CxSkinButton(parent); });
  CDialogWindow::RegisterControlClass("CComBoxBtn", [](QWidget* parent) { return new CComBoxBtn(parent); });
  CDialogWindow::RegisterControlClass("CSxGroupBox", [](QWidget* parent) { return new CSxGroupBox(parent); });
  CDialogWindow::RegisterControlClass("CHyLink", [](QWidget* parent) { return new CHyLink(parent); });
  // Plain template statics and group boxes show their captions in the look's text colour.
  CDialogWindow::RegisterControlClass("Static", [](QWidget* parent) {
    auto* label = new CTransparentStatic(parent);
    // The colour is read once, when each static is created, and the static keeps it.
    label->SetTextColor(RefFromColor(CImageGenerator::Text()));
    return label;
  });
  // Template group boxes get the same control as the CSxGroupBox class name.
  CDialogWindow::RegisterControlClass("GroupBox", [](QWidget* parent) { return new CSxGroupBox(parent); });
  // Plain template edits get the base CEdit. The number, name and alphanumeric edits are created
  // only under their own class names.
  CDialogWindow::RegisterControlClass("Edit", [](QWidget* parent) { return new CEdit(parent); });
  CDialogWindow::RegisterControlClass("CTransparentStatic",
                                      [](QWidget* parent) { return new CTransparentStatic(parent); });
  CDialogWindow::RegisterControlClass("CBitmapSlider", [](QWidget* parent) { return new CBitmapSlider(parent); });
  CDialogWindow::RegisterControlClass("CFStatic", [](QWidget* parent) { return new CFStatic(parent); });
  CDialogWindow::RegisterControlClass("CNumEdit", [](QWidget* parent) { return new CNumEdit(parent); });
  CDialogWindow::RegisterControlClass("CNumSpin", [](QWidget* parent) { return new CNumSpin(parent); });
  CDialogWindow::RegisterControlClass("CChEnEdit", [](QWidget* parent) { return new CChEnEdit(parent); });
  CDialogWindow::RegisterControlClass("CAlnumEdit", [](QWidget* parent) { return new CAlnumEdit(parent); });
  CDialogWindow::RegisterControlClass("CAdv_ComBox", [](QWidget* parent) { return new CAdv_ComBox(parent); });
  CDialogWindow::RegisterControlClass("CIPAddressCtrl", [](QWidget* parent) { return new CIPAddressCtrl(parent); });
  CDialogWindow::RegisterControlClass("Edit", [](QWidget* parent) { return new CEdit(parent); });
  CDialogWindow::RegisterControlClass("CGradientProgressCtrl",
                                      [](QWidget* parent) { return new CGradientProgressCtrl(parent); });
  CDialogWindow::RegisterControlClass("CFontStatic", [](QWidget* parent) { return new CFontStatic(parent); });
  CDialogWindow::RegisterControlClass("CShow_Link", [](QWidget* parent) { return new CShow_Link(parent); });
  CDialogWindow::RegisterControlClass("CSLamp", [](QWidget* parent) { return new CSLamp(parent); });
  CDialogWindow::RegisterControlClass("CMuteStatic", [](QWidget* parent) { return new CMuteStatic(parent); });
  CDialogWindow::RegisterControlClass("CBaseTabCtrl", [](QWidget* parent) { return new CBaseTabCtrl(0, parent); });
  CDialogWindow::RegisterControlClass("CEnTabCtrl", [](QWidget* parent) { return new CEnTabCtrl(parent); });
  CDialogWindow::RegisterControlClass("CCOM_EXT_LIMStatic",
                                      [](QWidget* parent) { return new CCOM_EXT_LIMStatic(parent); });
}
