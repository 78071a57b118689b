// The one rule for the file a save writes when every name it writes must
// end in one extension: the file dialog's replace question names that file
// and the save writes it.
#pragma once

#include <string>

// `path` when its extension already is `extension` (without the dot,
// compared without regard to case); a name ending in a dot ("Live.") takes
// the extension after that dot; any other name gets "." and the extension.
// A dot in a folder's name is no extension; an empty `extension` adds
// nothing.
std::string ForcedExtensionPath(const std::string& path, const std::string& extension);
