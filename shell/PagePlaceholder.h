// What a page host shows until its channel page is built: the page's name
// on the page's ground, so the frame, the page switch and the link can be
// used and seen. It edits nothing, so nothing the view tells a page changes
// what it shows.
#pragma once

#include "platform/qt/Window.h"
#include "shell/ShellArt.h"
#include "shell/ViewPage.h"

#include <string>

class CPagePlaceholder : public CWindow, public IViewPage {
public:
  // The name is shown by the art's image (drawn once, in the language shown).
  CPagePlaceholder(QWidget* parent, const PlaceholderArt& art);
  std::string Title() const;

  // ---- The page contract: a placeholder shows no data.
  CWindow& PageWindow() override { return *this; }
  void OnShownByView() override {}
  void RefreshFromModel() override {}
  void SetLanguage() override { update(); }
  void OnDeviceStatus(const COutputLevelReadings& /*readings*/) override {}
  void OnDeviceInputChannel(int /*source*/, int /*channel*/) override {}
  void OnLinkClosed() override {}
  void RefreshInputSource() override {}
  void OnInputSourceChanged() override {}
  void ApplyMapLock() override {}
  void CheckMapLock() override {}
  void ClearLinkedHighlights(int /*output*/) override {}
  void OnLinksReset() override {}
  void OnModelChanged(ModelChange /*change*/) override {}
  void OnMoveKey() override {}

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  const PlaceholderArt& m_art;
};
