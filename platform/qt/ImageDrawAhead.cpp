/*
 * A helper thread draws each recipe in order without holding the lock, then stores the image under
 * the mutex and signals. Take waits on that signal until its entry is drawn or the helper has
 * finished. Stopping is a flag checked before each draw, so the destructor waits at most for the
 * image in progress.
 */
#include "ImageDrawAhead.h"

#include "ImageGenerator.h"
#include "platform/ThreadName.h"

#include <algorithm>
#include <utility>

CImageDrawAhead::CImageDrawAhead(std::vector<ImageRecipe> recipes, bool chinese, std::function<void()> before)
    : m_chinese(chinese) {
  m_entries.reserve(recipes.size());
  for (ImageRecipe& recipe : recipes) m_entries.push_back({std::move(recipe), {}, false, false});
  // The thread starts after m_entries is filled, so the helper sees every recipe.
  m_helper = std::thread([this, before = std::move(before)] {
    NameThisThread("ktv-draw-ahead");
    DrawAll(before);
  });
}

CImageDrawAhead::~CImageDrawAhead() {
  RequestStop();
  if (m_helper.joinable()) m_helper.join();
}

void CImageDrawAhead::RequestStop() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_stopping = true;
}

void CImageDrawAhead::DrawAll(const std::function<void()>& before) {
  if (before) before();
  for (Entry& entry : m_entries) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_stopping) break;
    }
    // Drawn outside the lock: the UI thread may take the images before it.
    QImage image = CImageGenerator::Draw(entry.recipe, m_chinese);
    std::lock_guard<std::mutex> lock(m_mutex);
    entry.image = std::move(image);
    entry.drawn = true;
    m_drawn.notify_all();
  }
  std::lock_guard<std::mutex> lock(m_mutex);
  m_finished = true;
  m_drawn.notify_all();
}

QImage CImageDrawAhead::Take(int id, bool chinese) {
  // A request in the other language is never waited for: it gets a null image at once.
  if (chinese != m_chinese) return {};
  auto entry = std::find_if(m_entries.begin(), m_entries.end(),
                            [id](const Entry& candidate) { return candidate.recipe.id == id; });
  if (entry == m_entries.end()) return {};
  std::unique_lock<std::mutex> lock(m_mutex);
  m_drawn.wait(lock, [&] { return entry->drawn || m_finished; });
  // The helper finished without drawing this entry (it stopped early), or the entry was already
  // taken: null.
  if (!entry->drawn || entry->taken) return {};
  entry->taken = true;
  // The entry gives up its image, so a second Take gets nothing.
  return std::exchange(entry->image, QImage());
}
