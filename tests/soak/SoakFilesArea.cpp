// Built only where the window layer is.
#if __has_include(<QApplication>)
#include "SoakFilesArea.h"

#include "SoakFiles.h"
#include "SoakMenus.h"
#include "SoakMessageBoxes.h"
#include "support/ModelPackedImage.h"
#include "support/QtTestApp.h"
#include "SoakSession.h"
#include "SoakWidgets.h"

#include "platform/qt/Window.h"
#include "shell/QRB517View.h"

#include <filesystem>

namespace {

// The preset popup's file commands.
constexpr int kLoadPreset = ID_MENU_LOAD_PC_PRESET;
constexpr int kLoadAll = ID_MENU_LOAD_ALL_PRESETS;
// A bound for a hang only.
constexpr int kSettleBoundMs = 60000;
constexpr int kCommands[] = {kLoadPreset, kLoadAll, ID_MENU_SAVE_PC_PRESET, ID_MENU_SAVE_ALL_PRESETS};

}  // namespace

CSoakFilesArea::CSoakFilesArea(CSoakSession& session, CSoakMenus& menus, CSoakFiles& files, CSoakMessageBoxes& boxes)
    : CSoakArea(session), m_menus(menus), m_files(files), m_boxes(boxes) {}

void CSoakFilesArea::Act() {
  CSoakSession& s = Session();
  Use(kCommands[s.Random().Below(static_cast<int>(std::size(kCommands)))]);
}

void CSoakFilesArea::Use(int command) {
  CSoakSession& s = Session();
  const bool load = command == kLoadPreset || command == kLoadAll;
  // A refused load is checked on a model nothing else changes meanwhile,
  // as the pages show it (a link event may end a glide between the two looks).
  // What the person was in the middle of is done first, as the popup taking
  // the focus does it: an edit typed without an end key commits, and a graph
  // drag's notice moves the focus to its band (committing such an edit) now
  // rather than during the load; either is the person's edit, not the load's.
  // Then a transfer or read still under way ends, and what the sync pass
  // sends after it (edits stamped before it) goes out.
  bool settled = true;
  if (load) {
    CSoakWidgets::FinishPendingInput(s);
    CQRB517View& view = s.View();
    PumpUntil([&] { return s.online() || (!view.IsConnected() && !view.IsClosePending()); }, kSettleBoundMs);
    settled = !view.IsConnected() ? !view.IsClosePending() : s.waitUntilQuiet();
  }
  const CModelPackedImage before = CModelPackedImage::Of(*s.View().GetKTVData(), true);
  const long boxesBefore = m_boxes.Shown();

  s.Journal().Note("preset popup, file command " + std::to_string(command));
  m_files.Forget();
  if (!m_menus.ChooseFromPopup(s.View().GetDlgItem(IDC_PRESET_MENU), command)) return;
  s.Journal().Count("file commands: " + std::to_string(command));

  const std::string chosen = m_files.LastChosen();
  if (chosen.empty()) return;
  if (!load) {
    m_files.WriteDamagedFiles();
    return;
  }
  const bool refused = CSoakFiles::IsDamagedName(chosen) || !std::filesystem::exists(chosen);
  if (!refused || !settled) return;
  s.Journal().Count("refused loads");
  if (m_boxes.Shown() == boxesBefore)
    s.Problem("a load of " + std::filesystem::path(chosen).filename().string() + " said nothing");
  const CModelPackedImage after = CModelPackedImage::Of(*s.View().GetKTVData(), true);
  for (const std::string& difference : CModelPackedImage::Differences(before.image, after.image, "image"))
    s.Problem("a refused load of " + std::filesystem::path(chosen).filename().string() +
              " changed the model: " + difference);
}

#endif
