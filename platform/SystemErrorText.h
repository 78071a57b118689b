// The system's reason for a failed file operation (an errno value) in the
// program's language: in English the system's own words, in Chinese ours,
// so a Chinese box never carries an English reason.
#pragma once

#include <string>

// Empty for 0 (the system gave no reason).
std::string SystemErrorText(int error, bool chinese);
