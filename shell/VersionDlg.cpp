/*
 * Builds the version box. On opening it registers a drawn picture under IDB_VERSION_PICTURE if
 * none is registered yet, styles the labels and buttons with the shared link-dialog look, and
 * fills the device and software lines. It also clears g_bUpdating. Quit ends the dialog with IDOK,
 * Help is swallowed, and every other command goes to CDialogWindow. Painting draws the shared
 * dialog ground beneath the controls.
 */
#include "shell/VersionDlg.h"

#include "link/IoThreadFlags.h"
#include "model/DataDefine.h"
#include "model/FixedText.h"
#include "model/LangText.h"
#include "model/ShellGlobals.h"
#include "model/SystemBytes.h"
#include "platform/qt/FontMapping.h"
#include "platform/qt/ImageGenerator.h"
#include "platform/qt/ImageStore.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "shell/LinkDialogLook.h"

#include <QPainter>

namespace {

// SoftwareVersionLine picks one of the two by language: the English text carries the "(F)" suffix
// and the Chinese does not.
const char* const kSoftwareVersionEn = "PPQJ-CV2.02(F)";
const char* const kSoftwareVersionCn = "PPQJ-CV2.02";

// The program's faders on a panel, the size of the picture static.
QImage VersionPicture() {
  QImage image(128, 107, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(0x3a, 0x41, 0x4d));
  p.setBrush(CImageGenerator::Panel());
  p.drawRoundedRect(QRectF(image.rect()).adjusted(8.5, 4.5, -8.5, -4.5), 10, 10);
  // Three faders at x 40, 64 and 88. Each is a round-capped track from y 22 to 86 with an 18 by 10
  // accent knob centred on its knob height. For example, the first knob at 66 spans y 61 to 71.
  const int xs[] = {40, 64, 88};
  const int knobs[] = {66, 38, 52};
  for (int i = 0; i < 3; ++i) {
    p.setPen(QPen(QColor(0x5a, 0x63, 0x73), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(xs[i], 22, xs[i], 86);
    p.setPen(Qt::NoPen);
    p.setBrush(CImageGenerator::Accent());
    p.drawRoundedRect(QRectF(xs[i] - 9, knobs[i] - 5, 18, 10), 3, 3);
  }
  return image;
}

void RegisterVersionPicture() {
  CImageStore& store = CImageStore::Instance();
  // The maker is registered only when none is held, so opening the box a second time leaves the
  // first registration in place.
  if (!store.HasMaker(IDB_VERSION_PICTURE))
    store.RegisterMaker(IDB_VERSION_PICTURE, [](bool) { return VersionPicture(); });
}

}  // namespace

CVersionDlg::CVersionDlg(QWidget* parent) : CDialogWindow(IDD_VERSION, parent) {}

CVersionDlg::~CVersionDlg() = default;

std::string CVersionDlg::DeviceVersionLine() {
  const std::string held = DeviceVersionText();
  // The held text is handed to BytesToString as raw bytes, DEV_VERSION_SIZE of them, starting at
  // its first byte.
  const std::string version = BytesToString(reinterpret_cast<const BYTE*>(held.data()), DEV_VERSION_SIZE);
  return (LangText(Zh("设备版本 "), En("Device version "))) + version;
}

std::string CVersionDlg::SoftwareVersionLine() {
  std::string line = LangText(Zh("软件版本 "), En("Software version "));
  line += LangText(Zh(kSoftwareVersionCn), En(kSoftwareVersionEn));
  return line;
}

void CVersionDlg::DoDataExchange() {
  BindControl(IDC_VERSION_PICTURE, m_picture);
  BindControl(IDC_VERSION_LINK, m_link);
  BindControl(IDC_VERSION_LINE, m_line);
  BindControl(IDC_VERSION_HELP, m_help);
  BindControl(IDC_VERSION_SOFTWARE, m_software);
  BindControl(IDC_VERSION_DEVICE, m_device);
  BindControl(IDC_VERSION_TOP, m_top);
  BindControl(IDC_VERSION_QUIT, m_quit);
}

BOOL CVersionDlg::OnInitDialog() {
  CDialogWindow::OnInitDialog();
  RegisterVersionPicture();
  m_picture.SetBitmap(IDB_VERSION_PICTURE);
  // m_line and m_top are styled here but are given no text.
  for (CTransparentStatic* label : {&m_line, &m_software, &m_device, &m_top}) StyleLinkDialogLabel(*label);
  for (CBitButton* button : {&m_help, &m_quit}) StyleLinkDialogButton(*button);
  // The caption, Help and Quit texts use this captured flag, while the two version lines call
  // LangText without it.
  const bool chinese = g_bChinese != 0;
  // Whatever update was under way is over once the version box opens.
  g_bUpdating = 0;
  setWindowTitle(QString::fromStdString(LangText(chinese, Zh("关于"), En("About"))));
  m_help.SetWindowText(LangText(chinese, Zh("帮助"), En("Help")));
  m_quit.SetWindowText(LangText(chinese, Zh("退出"), En("Quit")));
  m_device.SetText(DeviceVersionLine());
  m_software.SetText(SoftwareVersionLine());
  return TRUE;
}

bool CVersionDlg::OnCommand(int id, UINT code) {
  // Quit is the only control that ends the box; it answers IDOK.
  if (id == IDC_VERSION_QUIT) {
    EndDialog(IDOK);
    return true;
  }
  if (id == IDC_VERSION_HELP) return true;  // hidden, and does nothing
  return CDialogWindow::OnCommand(id, code);
}

void CVersionDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintLinkDialogGround(*this, painter);
}
