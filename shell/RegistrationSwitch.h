// The registration switches of the command line. The program registers
// nothing, but a "-RegServer" or "/UnregServer" that ends the command line
// still ends the program before any window, as an installer expects.
#pragma once

#include <string>
#include <vector>

enum class RegistrationSwitch { None, Register, Unregister };

// Scans the arguments after the program name, joined by single spaces:
// from each "-" or "/" the rest of the line is compared, ignoring case,
// with "UnregServer" and "RegServer"; a switch followed by more text does
// not match and the scan goes on at the next "-" or "/".
RegistrationSwitch ScanRegistrationSwitch(const std::vector<std::string>& arguments);
