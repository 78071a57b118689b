// Reads one file out of a zip archive (an .xlsx workbook, say) with the
// unzip tool; empty when the archive or the entry cannot be read.
#pragma once

#include <string>
#include <vector>

std::string ReadZipEntry(const std::string& archive, const std::string& entry);
// The names of the archive's entries.
std::vector<std::string> ZipEntries(const std::string& archive);
