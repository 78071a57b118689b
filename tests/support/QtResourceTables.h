// Helpers for the suites of the resource script and its compiled form: the
// first entry in which two scripts differ (field by field), the rules every
// script keeps, a small script that has every kind of entry and field, and
// the compiled script the build embedded.
#pragma once

#include "platform/qt/ResourceTypes.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Empty when the two are equal; else the table and entry that differ.
std::string ResourceTablesDifference(const ResourceTables& a, const ResourceTables& b);
// Empty when `t` keeps the rules every loaded script keeps (positive ids
// matching their keys, sizes with room, known formats and alignments, text
// boxes with room, fonts named with a size); else the first broken one.
std::string ResourceTablesFault(const ResourceTables& t);
// The JSON files of a small script with every kind of entry and every field
// (two dialogs, one in dialog units; nested menus; strings; images of every
// shape, one replacing another file's), by path under a sources folder.
std::map<std::string, std::string> ResourceSampleFiles();
// Writes `files` under `root` (creating the folders).
void WriteResourceFiles(const std::string& root, const std::map<std::string, std::string>& files);
// The compiled script embedded in this program.
std::vector<std::uint8_t> EmbeddedCompiledScript();
