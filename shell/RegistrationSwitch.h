// The registration switches of the command line. The program registers
// nothing, but a "-RegServer" or "/UnregServer" that ends the command line
// still ends the program before any window, as an installer expects.
#pragma once

#include <string>
#include <vector>

enum class RegistrationSwitch { None, Register, Unregister };

// Scans the arguments after the program name, joined by single spaces:
// the line matches when, from some "-" or "/", the rest of it is
// "UnregServer" or "RegServer", ignoring case (a switch followed by more
// text does not match). Only the end of the line is read.
RegistrationSwitch ScanRegistrationSwitch(const std::vector<std::string>& arguments);
