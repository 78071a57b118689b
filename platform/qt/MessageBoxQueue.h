// Message boxes one at a time: every box of the program passes here
// (ShowMessageBox, and the application's boxes by display code), so none
// can open beside another the queue knows of. A notice (a box with one answer, whatever
// closes it: OK) raised while another box or a question is open waits until
// that has been answered and then shows; its caller goes on at once with
// that one answer. A question shows at once, since its caller needs the
// answer. So a notice raised behind an open question (the link lost while
// the exit question waits) never takes the keys meant for the question.
//
// A question asked by a dialog of its own, not a message box, holds the
// queue while it is open (CMessageBoxQueue::CHold).
//
// No box opens while the window thread holds a lock the link's thread needs
// (PersonWaitCheck.h): the fault is reported, a notice shows once that lock
// is released and its caller goes on at once with its one answer, and a
// question, whose caller cannot wait for the answer, gets its negative one.
#pragma once

#include "MessageBoxPresenter.h"

#include <deque>
#include <functional>

class CMessageBoxQueue {
public:
  // The window a box is shown over, asked for when the box shows (a notice
  // that waited outlives the box that was active when it was raised).
  using OwnerSource = std::function<QWidget*()>;

  // The program's queue (message boxes are modal for the whole program).
  static CMessageBoxQueue& Instance();

  // Shows the box through the presenter in use, or keeps a notice for later
  // (answering its one answer) while another box or a hold is open.
  int Show(MessageBoxRequest request, const OwnerSource& owner = {});
  // Notices waiting for the open box or hold to end.
  std::size_t Waiting() const { return m_waiting.size(); }
  // A box or a hold is open.
  bool IsBusy() const { return m_open > 0; }

  // Holds the queue for its life, as an open box does; waiting notices show
  // when the last box or hold ends.
  class CHold {
  public:
    explicit CHold(CMessageBoxQueue& queue = Instance());
    ~CHold();
    CHold(const CHold&) = delete;
    CHold& operator=(const CHold&) = delete;

  private:
    CMessageBoxQueue& m_queue;
  };

  static bool IsNotice(UINT type);

private:
  struct WaitingBox {
    MessageBoxRequest request;
    OwnerSource owner;
  };
  int Present(MessageBoxRequest request, const OwnerSource& owner);
  void ShowWaiting();
  int AnswerUnderLock(MessageBoxRequest request, const OwnerSource& owner);
  void ShowOnceUnlocked(const WaitingBox& box);

  int m_open = 0;
  std::deque<WaitingBox> m_waiting;
};
