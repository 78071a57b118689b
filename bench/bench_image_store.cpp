// How long a page's background takes to reach the painter: the first use
// draws the recipe and makes the pixmap; every later one hands the same
// pixmap back. The window's full size (1204 x 679) is the case that counts.
#include "QtBenchMain.h"
#include <benchmark/benchmark.h>

#include "platform/qt/ImageStore.h"
#include "platform/qt/ResourceScript.h"

#include <QApplication>
#include <QPainter>

#include <cstdlib>

namespace {

constexpr int kBackground = 9890;

void LoadRecipe() {
  CResourceScript::Instance().MergeJson(R"({"images": [{"id": 9890, "look": "page", "size": [1204, 679],
      "groups": [{"rect": [10, 10, 580, 650], "caption": "Input"}, {"rect": [610, 10, 580, 650], "caption": "Output"}],
      "labels": [{"rect": [20, 60, 80, 16], "text": "Gain"}]}]})",
                                        nullptr, "bench.json");
}

// Each later paint: the background as a pixmap, ready to draw.
void BM_BackgroundPixmapAgain(benchmark::State& state) {
  CImageStore& store = CImageStore::Instance();
  store.Bitmap(kBackground);
  for (auto _ : state) benchmark::DoNotOptimize(store.Bitmap(kBackground).cacheKey());
}

// The conversion each paint used to pay: image to pixmap at full size.
void BM_ImageToPixmap(benchmark::State& state) {
  const QImage image = CImageStore::Instance().Image(kBackground);
  for (auto _ : state) benchmark::DoNotOptimize(QPixmap::fromImage(image).cacheKey());
}

// Drawing the cached pixmap onto a window-sized surface.
void BM_PaintBackground(benchmark::State& state) {
  QImage target(1204, 679, QImage::Format_ARGB32_Premultiplied);
  CImageStore& store = CImageStore::Instance();
  for (auto _ : state) {
    QPainter p(&target);
    p.drawPixmap(0, 0, store.Bitmap(kBackground));
  }
}

BENCHMARK(BM_BackgroundPixmapAgain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ImageToPixmap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintBackground)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RunQtBenchmarks(argc, argv, [] { LoadRecipe(); });
}
