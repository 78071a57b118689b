// The Yes/No questions the EQ pages ask before ALL BYPASS, an EQ reset or a
// PEQ/GEQ switch: the text in the language shown, under the prompt caption,
// through the program's message box (which tests answer). Returns IDYES or
// the answer given.
#pragma once

#include <string>

int AskEqQuestion(const std::string& text);
