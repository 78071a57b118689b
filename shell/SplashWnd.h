// The splash window: a bitmap from a file shown centred over its parent in
// a borderless popup of the bitmap's size, until its timer (1) runs out or
// the user presses a key or a mouse button anywhere in the program (that
// key or press is swallowed). One at a time, and only while splashes are
// enabled; start-up sets the switch and shows none.
#pragma once

#include "platform/qt/Window.h"

#include <QImage>

#include <string>

struct MSG;

// Non-client button presses (a press on a window's frame).
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
constexpr UINT WM_NCMBUTTONDOWN = 0x00A7;

class CSplashWnd : public CWindow {
public:
  static constexpr UINT TIMER_HIDE = 1;

  static void EnableSplashScreen(BOOL enable);
  static BOOL IsSplashEnabled();
  // Shows the bitmap of `bitmapPath` over `parent` for `timeoutMs`: TRUE when
  // it shows. Nothing shows while splashes are off, while one is up or
  // without a path; a file that is no readable image is traced and shows nothing.
  static BOOL ShowSplashScreen(UINT timeoutMs, const std::string& bitmapPath, QWidget* parent);
  // The splash up now, or null.
  static CSplashWnd* Current();
  // A key down, system key down or button press (client or frame) while a
  // splash is up ends it; TRUE: the message is swallowed.
  static BOOL PreTranslateAppMessage(const MSG* msg);

  // Ends the splash: its window goes and the window under it repaints.
  void HideSplashScreen();
  // Reads the bitmap file again; FALSE (bitmap kept) when it is no readable image.
  BOOL ReloadBitmap();
  const QImage& Bitmap() const { return m_bitmap; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void OnTimer(UINT id) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  CSplashWnd(const std::string& path, QWidget* parent);
  ~CSplashWnd() override;
  bool Create(UINT timeoutMs);

  std::string m_path;
  QImage m_bitmap;
  QWidget* m_pParent;
};
