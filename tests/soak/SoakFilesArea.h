// The preset popup's file commands, with files in the run's folder: load a
// preset file or an all-presets file, save the preset, read every preset
// into a file. A load of a damaged or missing file must say so and leave
// the model as it was; each save makes new damaged files from what it wrote.
#pragma once

#include "SoakArea.h"

class CSoakFiles;
class CSoakMenus;
class CSoakMessageBoxes;

class CSoakFilesArea : public CSoakArea {
public:
  CSoakFilesArea(CSoakSession& session, CSoakMenus& menus, CSoakFiles& files, CSoakMessageBoxes& boxes);
  const char* Name() const override { return "file commands"; }
  int Weight() const override { return 4; }
  void Act() override;
  // `command` of the preset popup (ID_MENU_LOAD_PC_PRESET, ...) chosen
  // through the popup; a load that must be refused is checked.
  void Use(int command);

private:
  CSoakMenus& m_menus;
  CSoakFiles& m_files;
  CSoakMessageBoxes& m_boxes;
};
