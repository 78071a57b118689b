// A page that runs as a modal window over the main window rather than in
// its page host: the limiter/compressor page behind the System button
// (8803). The pages library registers its maker here (RegisterPages, called
// by main and by tests); the view builds the window at each press, runs it
// and destroys it when it closes. While it runs, the view reloads it with
// the hosted pages after every device read and file load, so it never shows
// a stale value.
#pragma once

#include <functional>
#include <memory>

class CDialogWindow;
class CKTV_Data;
class IViewServices;
class QWidget;

class IModalPage {
public:
  virtual ~IModalPage() = default;
  // The dialog the view runs.
  virtual CDialogWindow& PageWindow() = 0;
  // The model changed under the window: every control is loaded again.
  virtual void RefreshFromModel() = 0;
};

// Makes the System button's window over `owner`, served by the view (its
// edits ask the link's door there) and showing `model`.
using ModalPageFactory =
    std::function<std::unique_ptr<IModalPage>(QWidget* owner, IViewServices& services, CKTV_Data* model)>;

// Replaces the maker of the System button's window; null: none, and the
// button fails loudly.
void SetSystemPageFactory(ModalPageFactory factory);
ModalPageFactory GetSystemPageFactory();
