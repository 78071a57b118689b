/*
 * Limits the edit's text to digits and dots, and turns each update into a field-changed notice to
 * the parent.
 */
#include "IPAddressCtrl.h"

#include "platform/Messages.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {

constexpr int kLongestAddress = 15;

}  // namespace

CIPAddressCtrl::CIPAddressCtrl(QWidget* parent, int id) : CEdit(parent, id) {
  QLineEdit* box = LineEdit();
  box->setMaxLength(kLongestAddress);
  // The validator also caps the length at 15, as setMaxLength does; the line edit owns it as its
  // parent.
  box->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9.]{0,15}"), box));
}

void CIPAddressCtrl::OnUpdate() {
  NMHDR notice;
  notice.hwndFrom = this;
  notice.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
  notice.code = IPN_FIELDCHANGED;
  SendToParent(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&notice));
}
