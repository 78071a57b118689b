// Images drawn from their recipes on a helper thread ahead of their use: a
// start with no images kept draws its first screen's images while the UI
// thread makes its windows, and the UI thread takes each one when it needs
// it, waiting for the helper only if it has not drawn that image yet. The
// helper draws into images only (never a pixmap), in the order given, after
// a wait of its own (the font configuration); the same recipe drawn on
// either thread gives the same pixels.
#pragma once

#include "ResourceTypes.h"

#include <QImage>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class CImageDrawAhead {
public:
  // Starts the helper: `before` first, then each recipe, in `chinese`.
  CImageDrawAhead(std::vector<ImageRecipe> recipes, bool chinese, std::function<void()> before = nullptr);
  // Stops the helper after the image in hand and waits for it.
  ~CImageDrawAhead();
  CImageDrawAhead(const CImageDrawAhead&) = delete;
  CImageDrawAhead& operator=(const CImageDrawAhead&) = delete;

  // The image of `id` in `chinese`, waiting until the helper has drawn it;
  // null when it is none of the helper's (or was taken already).
  QImage Take(int id, bool chinese);
  // Tells the helper to draw nothing after the image in hand, without
  // waiting for it: the images it has not drawn by then stay null.
  void RequestStop();

private:
  struct Entry {
    ImageRecipe recipe;
    QImage image;
    bool drawn = false;
    bool taken = false;
  };
  void DrawAll(const std::function<void()>& before);

  const bool m_chinese;
  std::mutex m_mutex;
  std::condition_variable m_drawn;
  std::vector<Entry> m_entries;  // the recipes never change once the helper runs
  bool m_stopping = false;
  bool m_finished = false;
  std::thread m_helper;
};
