// Wires the window layer to the program: images follow the program's
// language flag, and dialog templates can create the custom controls by
// class name. The program calls it once after creating the application.
#pragma once

void InstallControlServices();
