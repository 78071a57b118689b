// Puts the output page into the main view: every view built afterwards
// hosts a COutputDlg in place of the output page's placeholder.
#pragma once

class COutputDlg;
class CQRB517View;

void RegisterOutputPage();
// The output page of a view built after the registration (null: none).
COutputDlg* GetOutputPage(const CQRB517View& view);
