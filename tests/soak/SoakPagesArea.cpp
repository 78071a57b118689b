// Built only where the window layer is.
#if __has_include(<QApplication>)
#include "SoakPagesArea.h"

#include "SoakSession.h"
#include "SoakSnapshot.h"
#include "SoakWidgets.h"

#include "controls/BitButton.h"
#include "model/Filter.h"
#include "model/KTV_OutData.h"
#include "model/Music_InData.h"
#include "model/ShellGlobals.h"
#include "pages/BandRows.h"
#include "pages/InPutDlg.h"
#include "pages/OutputDlg.h"
#include "shell/QRB517View.h"
#include "shell/ViewPage.h"
#include "support/DevsimHarness.h"
#include "support/QtTestApp.h"

#include <QCoreApplication>

const char* CSoakPagesArea::PageName(int page) {
  switch (page) {
    case PAGE_INPUT: return "input page";
    case PAGE_OUTPUT: return "output page";
    case PAGE_LEVEL: return "level page";
    default: return "page ?";
  }
}

// Looks up the page for g_nCurPage. The result may be null, and callers then do nothing.
IViewPage* CSoakPagesArea::ShownPage() { return Session().View().GetViewPage(g_nCurPage); }

// The result is whether g_nCurPage became `page` after the click and event pump, because a click
// can land without switching pages.
bool CSoakPagesArea::ShowByButton(int page) {
  CBitButton* button = Session().View().GetPageButton(page);
  if (!button || !button->isVisible() || !button->isEnabled()) {
    Session().Journal().Note("(page button out of reach)");
    return false;
  }
  SendClick(button, QPoint(button->width() / 2, button->height() / 2));
  PumpEvents();
  return g_nCurPage == page;
}

void CSoakPagesArea::Act() {
  CSoakSession& s = Session();
  CSoakRandom& random = s.Random();
  // In 10% of steps a page is shown by its button. The draw may pick the page already shown, and a
  // failed switch is only journaled.
  if (random.Chance(10)) {
    const int page = random.Below(PAGE_COUNT);
    s.Journal().Note(std::string("show ") + PageName(page));
    ShowByButton(page);
    return;
  }
  IViewPage* page = ShownPage();
  if (!page) return;
  CWindow& window = page->PageWindow();
  s.Journal().Note(PageName(g_nCurPage));
  // If the page has no usable graph, no drag happens. The same step then falls through to a widget
  // action, with the draws already used.
  if (random.Chance(12) && DragGraphBand(window)) return;
  if (!CSoakWidgets::ActOnOne(s, window)) s.Journal().Note("nothing to use");
}

// A band's handle on the EQ graph of the output or the input page, dragged
// as a person drags it.
bool CSoakPagesArea::DragGraphBand(CWindow& window) {
  CSoakRandom& random = Session().Random();
  CFStatic* graph = nullptr;
  CFilter* filter = nullptr;
  int band = 0;
  // The output page finds its graph by control ID and picks among BandCount bands. The input page
  // picks among the rows its band list shows. Without a current channel, neither branch applies
  // and nothing is dragged.
  if (auto* output = dynamic_cast<COutputDlg*>(&window); output && output->CurrentOutput()) {
    graph = dynamic_cast<CFStatic*>(output->GetDlgItem(OutputDlgIds::IDC_GRAPH));
    band = random.Below(output->BandCount());
    filter = output->CurrentOutput()->GetEQBand(band);
  } else if (auto* input = dynamic_cast<CInPutDlg*>(&window); input && input->CurrentInput()) {
    graph = &input->Graph();
    band = random.Below(input->Bands().ShownRows());
    filter = input->CurrentInput()->GetEQBand(band);
  }
  if (!graph || !filter || !graph->isVisible()) return false;
  // The drag starts at the centre of the band's handle in graph coordinates. For example, a handle
  // at (120,50) with offsets (30,-20) moves through (135,40) to (150,30).
  const CPoint c = filter->GetCenterHandle().CenterPoint();
  const QPoint from(c.x, c.y);
  const QPoint to = from + QPoint(random.Between(-80, 80), random.Between(-60, 60));
  // Move, press, two moves with the left button held, then release. The midpoint gives the graph a
  // move between press and release, as a real drag has.
  SendMouseMove(graph, from);
  SendMousePress(graph, from);
  SendMouseMove(graph, (from + to) / 2, Qt::LeftButton);
  SendMouseMove(graph, to, Qt::LeftButton);
  SendMouseRelease(graph, to);
  PumpEvents();
  Session().Journal().Note("graph band " + std::to_string(band) + " dragged by " + std::to_string(to.x() - from.x()) +
                           "," + std::to_string(to.y() - from.y()));
  return true;
}

// Takes a snapshot, reloads the page from the model, pumps events, then snapshots again. Each
// control that differs is reported as a problem. Controls only in the second snapshot are not
// compared.
void CSoakPagesArea::CheckShownPage() {
  IViewPage* page = ShownPage();
  if (!page) return;
  CWindow& window = page->PageWindow();
  const CSoakSnapshot shown = CSoakSnapshot::Of(window);
  page->RefreshFromModel();
  PumpEvents();
  for (const std::string& difference : shown.DifferencesTo(CSoakSnapshot::Of(window)))
    Session().Problem(std::string(PageName(g_nCurPage)) + " showed what the model does not hold: " + difference);
}

void CSoakPagesArea::CheckQuiet() {
  CSoakSession& s = Session();
  // The current page and the number of frames so far are kept, so that only frames sent by this
  // check, the final page restore included, are examined.
  const int was = g_nCurPage;
  const std::size_t mark = s.Sim().Requests().size();
  for (int page = 0; page < PAGE_COUNT; ++page) {
    // A page that does not show is reported and skipped, and the remaining pages are still
    // checked.
    if (!ShowByButton(page)) {
      s.Problem(std::string("the button of the ") + PageName(page) + " did not show it");
      continue;
    }
    CheckShownPage();
  }
  ShowByButton(was);
  // Waiting first lets frames queued by the reloads go out before the requests are read.
  if (!s.waitUntilQuiet()) return s.Problem("the link did not go quiet after the pages were shown");
  const auto frames = s.Sim().Requests();
  for (std::size_t i = mark; i < frames.size(); ++i) {
    // Idle polls are allowed; any other frame is a problem, journaled as its first 40 hex
    // characters.
    if (DevsimMatch::IdlePoll().Matches(frames[i])) continue;
    s.Problem("showing and reloading the pages sent a frame: " + DevsimHex(frames[i].bytes).substr(0, 40));
  }
}

#endif
