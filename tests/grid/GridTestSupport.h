// What the grid suites share: an owner window that records the grid's
// notices as they arrive, the newest open editor,
// and the preset manager's grid as a fixture.
#pragma once

#include "support/PlatformTempDir.h"
#include "support/QtAnsweringPresenters.h"
#include "support/QtTestApp.h"

#include "grid/ComboGridCtrl.h"
#include "grid/GridCtrl.h"
#include "model/ShellGlobals.h"
#include "platform/Messages.h"
#include "platform/qt/DialogWindow.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gridtest {

// The grids read the user's settings (wheel lines): every suite reads a
// settings file of its own, empty unless a test writes it.
class CSettingsEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    m_dir = std::make_unique<CPlatformTempDir>();
    m_env = std::make_unique<CPlatformScopedEnv>("KTV_SETTINGS_FILE", m_dir->File("settings.ini").c_str());
  }
  void TearDown() override {
    m_env.reset();
    m_dir.reset();
  }
  std::string SettingsFile() const { return m_dir->File("settings.ini"); }

private:
  std::unique_ptr<CPlatformTempDir> m_dir;
  std::unique_ptr<CPlatformScopedEnv> m_env;
};

inline CSettingsEnvironment* const g_settingsEnvironment =
    static_cast<CSettingsEnvironment*>(::testing::AddGlobalTestEnvironment(new CSettingsEnvironment));

// A notice the owner heard: WM_NOTIFY codes with their cell, or a command.
struct Notice {
  UINT msg;
  int code;  // WM_NOTIFY: the code; WM_COMMAND: the low word of wParam
  int row;
  int col;
  bool operator==(const Notice&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Notice& n) {
  return os << "{msg " << n.msg << ", code " << n.code << ", " << n.row << ", " << n.col << "}";
}

inline Notice Notify(int code, int row, int col) { return Notice{WM_NOTIFY, code, row, col}; }
inline Notice Command(int id) { return Notice{WM_COMMAND, id, -1, -1}; }

// The grid's owner: keeps every WM_NOTIFY and WM_COMMAND in order, and can
// run a handler for a notice (as the preset manager does).
class COwnerWindow : public CWindow {
public:
  std::vector<Notice> notices;
  std::vector<LPARAM> commandSources;
  std::function<void(const GridNotify&)> onNotify;

  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_NOTIFY) {
      const auto* notify = reinterpret_cast<const GridNotify*>(lParam);
      notices.push_back(Notify(notify->hdr.code, notify->iRow, notify->iColumn));
      if (onNotify) onNotify(*notify);
      return 0;
    }
    if (msg == WM_COMMAND) {
      notices.push_back(Command(LOWORD(wParam)));
      commandSources.push_back(lParam);
      return 0;
    }
    return CWindow::OnMessage(msg, wParam, lParam);
  }
  std::vector<Notice> NotifyCodes() const {
    std::vector<Notice> out;
    for (const Notice& n : notices) {
      if (n.msg == WM_NOTIFY) out.push_back(n);
    }
    return out;
  }
  void Clear() {
    notices.clear();
    commandSources.clear();
  }
};

// ---- Editors

// The newest open editor of the kind on the grid (an ended one closes only
// once its posted close arrives).
template <typename T>
T* OpenEditorOf(CGridCtrl& grid) {
  T* open = nullptr;
  for (QWidget* w : grid.findChildren<QWidget*>()) {
    if (auto* e = dynamic_cast<T*>(w); e && e->isVisible()) open = e;
  }
  return open;
}

// The centre of a cell in the grid's client coordinates.
inline QPoint CellCentre(const CGridCtrl& grid, int row, int col) {
  GridRect r;
  EXPECT_TRUE(grid.GetCellRect(row, col, &r)) << row << "," << col;
  return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The preset manager's grid: one header row, six name rows, the number
// column and the name column, set up the way the manager does it.
inline void SetUpPresetGrid(CGridCtrl& grid) {
  grid.SetRowCount(7);
  grid.SetFixedRowCount(1);
  grid.SetColumnCount(2);
  grid.SetFixedColumnCount(1);
  grid.SetColumnWidth(1, 262);
  grid.SetRowResize(FALSE);
  grid.SetSingleRowSelection(TRUE);
  grid.SetEditable(FALSE);
  for (int row = 0; row < grid.GetRowCount(); ++row) {
    for (int col = 0; col < grid.GetColumnCount(); ++col) {
      GridItem item;
      item.row = row;
      item.col = col;
      item.mask = GVIF_TEXT | GVIF_FORMAT;
      item.nFormat = 0x8025;
      grid.SetItem(&item);
    }
  }
  grid.SetItemText(0, 0, "No.");
  grid.SetItemText(0, 1, "Preset");
  grid.SetSelectedRange(1, 0, 1, grid.GetColumnCount() - 1, FALSE);
  grid.EnsureVisible(1, 0);
  grid.SetGridColor(0x00FF9933);
  for (int i = 0; i < 6; ++i) {
    grid.SetItemText(i + 1, 0, std::to_string(i + 1));
    grid.SetItemText(i + 1, 1, "Preset " + std::to_string(i + 1));
  }
  grid.SetFocusCell(1, 1);
}

// The owner window with a grid of the given size on it, shown and active.
struct GridHost {
  COwnerWindow owner;
  CComboGridCtrl* grid;
  explicit GridHost(QSize size = QSize(320, 200)) {
    owner.resize(size.width() + 20, size.height() + 20);
    grid = new CComboGridCtrl();
    grid->Create(QRect(10, 10, size.width(), size.height()), &owner, 2724);
    EXPECT_TRUE(ShowActive(&owner));
  }
};

// The grid samples dialog (two grids, 2724 above 2725) shown and active,
// recording the OK and Cancel the dialog manager would end it with.
class CSamplesDialog : public CDialogWindow {
public:
  CComboGridCtrl top;
  CGridCtrl* bottom = nullptr;
  int oks = 0;
  int cancels = 0;

  CSamplesDialog() {
    EXPECT_TRUE(LoadTemplate(2500));
    EXPECT_TRUE(DDX_GridControl(*this, 2724, top));
    const std::vector<CWindow*> made = CreateUnboundControls();
    bottom = made.empty() ? nullptr : dynamic_cast<CGridCtrl*>(made.front());
    EXPECT_NE(bottom, nullptr);
    EXPECT_TRUE(ShowActive(this));
  }
  ~CSamplesDialog() override { top.setParent(nullptr); }

protected:
  void OnOK() override { ++oks; }
  void OnCancel() override { ++cancels; }
};

}  // namespace gridtest
