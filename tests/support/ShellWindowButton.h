// The main window's own minimise or close button (IDC_MINIMIZE, IDC_EXIT),
// found by its id wherever it stands in the window; null when there is none.
#pragma once

class CBitButton;
class QWidget;

CBitButton* MainWindowButton(QWidget& mainWindow, int id);
