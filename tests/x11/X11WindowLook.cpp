/*
 * Lets a test judge a window as the X server shows it. WaitShown pumps events until the window is
 * mapped, exposed and drawn. Look then records the window's frame, client area and owner's frame
 * into `seen`. ExpectReadable collects text areas, maps each one to the screen through OnScreen,
 * and measures its contrast on one full-screen grab.
 */
#include "X11WindowLook.h"

#include "XcbSession.h"

#include "support/QtContrast.h"
#include "support/QtTestApp.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr double kEnabledText = 4.5;
constexpr double kDisabledText = 3.0;
// A button's border is not its text.
constexpr int kButtonInset = 3;

// Compares every pixel with the top-left one; an empty image, as Grab gives for an area off the
// screen, counts as one colour, so the wait goes on.
bool HasSeveralColours(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != image.pixel(0, 0)) return true;
  return false;
}

}  // namespace

void CWindowLook::WaitShown(QWidget& window, const std::string& name) {
  const auto id = static_cast<CXcbSession::Window>(window.winId());
  const bool mapped =
      PumpUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed() && m_x.IsViewable(id); });
  EXPECT_TRUE(mapped) << name << " never came on the screen";
  // Drawn on the screen: more than one colour where the window stands.
  window.repaint();
  EXPECT_TRUE(PumpUntil([&] { return HasSeveralColours(m_x.Grab(m_x.ClientOnScreen(id))); })) << name << " never drawn";
}

void CWindowLook::Look(QWidget& window, const std::string& name) {
  ShownWindow shown;
  shown.name = name;
  // The owner is the top-level window of the parent; a window with no parent leaves ownerFrame as
  // an empty QRect.
  QWidget* owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
  const auto id = static_cast<CXcbSession::Window>(window.winId());
  WaitShown(window, name);
  shown.frame = m_x.FrameOnScreen(id);
  shown.client = m_x.ClientOnScreen(id);
  if (owner) shown.ownerFrame = m_x.FrameOnScreen(static_cast<CXcbSession::Window>(owner->winId()));
  SaveScreenshot(name);
  seen.push_back(shown);
}

int CWindowLook::LookAndReject(QDialog& dialog, const std::string& name) {
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.show();
  Look(dialog, name);
  dialog.reject();
  // Reports Rejected, as exec would after the reject above.
  return QDialog::Rejected;
}

QRect CWindowLook::OnScreen(QWidget& widget, const QRect& area) {
  QWidget* window = widget.window();
  const QRect client = m_x.ClientOnScreen(static_cast<CXcbSession::Window>(window->winId()));
  // mapTo gives the area's offset inside the top-level window, and the client's screen origin is
  // added to it: a client at (100,50) with offset (10,20) gives (110,70).
  return QRect(client.topLeft() + widget.mapTo(window, area.topLeft()), area.size());
}

void CWindowLook::ExpectReadable(QWidget& window, const std::string& name) {
  std::vector<std::pair<QWidget*, QRect>> texts;
  for (QLabel* label : window.findChildren<QLabel*>())
    if (label->isVisible() && !label->text().isEmpty()) texts.emplace_back(label, label->contentsRect());
  for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
    if (button->isVisible() && !button->text().isEmpty())
      texts.emplace_back(button, button->rect().adjusted(kButtonInset, kButtonInset, -kButtonInset, -kButtonInset));
  if (auto* menu = qobject_cast<QMenu*>(&window))
    for (QAction* item : menu->actions())
      if (item->isVisible() && !item->isSeparator()) texts.emplace_back(menu, menu->actionGeometry(item));
  EXPECT_FALSE(texts.empty()) << name << ": no text found";
  const QImage screen = m_x.Grab();
  for (const auto& [widget, area] : texts) {
    const double least = widget->isEnabled() ? kEnabledText : kDisabledText;
    EXPECT_GE(QtTextContrast(screen, OnScreen(*widget, area)), least)
        << name << ": " << widget->metaObject()->className() << " at " << area.x() << "," << area.y();
  }
}

void CWindowLook::SaveScreenshot(const std::string& name) {
  const char* folder = std::getenv("KTV_SAVE_X11_PNG");
  if (!folder) return;
  QDir().mkpath(folder);
  EXPECT_TRUE(m_x.Grab().save(QDir(folder).filePath(QString::fromStdString(m_label + "_" + name + ".png"))));
}
