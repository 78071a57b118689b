// Folders the program keeps files in.
#pragma once

#include <string>

// The folder holding the running executable (never the current directory).
std::string ProgramFolder();
// The user's documents folder: XDG_DOCUMENTS_DIR from
// $XDG_CONFIG_HOME/user-dirs.dirs (or ~/.config/user-dirs.dirs), else the
// XDG_DOCUMENTS_DIR variable, else $HOME.
std::string MyDocumentsFolder();
// The user's configuration folder: $XDG_CONFIG_HOME, else ~/.config.
std::string ConfigFolder();
// The user's cache folder (files the program can make again): an absolute
// $XDG_CACHE_HOME, else ~/.cache.
std::string CacheFolder();
// The user's data folder (fonts, among others): an absolute $XDG_DATA_HOME,
// else ~/.local/share.
std::string DataFolder();
// $HOME, else the passwd entry's home folder.
std::string HomeFolder();
