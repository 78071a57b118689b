/*
 * Starts one virtual X server for the whole test program and puts the window layer on it, then
 * checks that the application really runs on the xcb platform.
 */
#include "X11TestApp.h"

#include "XvfbDisplay.h"

#include "support/QtTestApp.h"

#include <QGuiApplication>

#include <cstdlib>
#include <memory>

namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;

}  // namespace

CXvfbDisplay* SharedXvfbDisplay(std::string& error) {
  // Left to end with the program: the application keeps its connection to
  // the server until the very end.
  static CXvfbDisplay* display = [] {
    auto* started = new CXvfbDisplay;
    return started;
  }();
  static std::string startError;
  // A function-local static, so Start runs only at the first call; later calls get the same result
  // and error text, and a failed start is never tried again.
  static const bool up = display->Start(kScreenWidth, kScreenHeight, startError);
  error = startError;
  return up ? display : nullptr;
}

bool EnsureX11Application(std::string& error) {
  CXvfbDisplay* display = SharedXvfbDisplay(error);
  if (!display) return false;
  // These variables only steer an application made here; one made earlier keeps its platform,
  // which the check below then reports.
  if (!QGuiApplication::instance()) {
    setenv("DISPLAY", display->Name().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", kNoSessionBus, 1);
    EnsureQApplication();
  }
  if (QGuiApplication::platformName() != QLatin1String("xcb")) {
    error = "the application runs on " + QGuiApplication::platformName().toStdString() + ", not on the X server";
    return false;
  }
  return true;
}
