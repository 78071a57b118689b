// Built only where the window layer is.
#if __has_include(<QApplication>)
#include "SoakMessageBoxes.h"

#include "SoakSession.h"

#include <QCoreApplication>
#include <QThread>

#include <utility>

// Installs itself as the message-box presenter. The destructor puts `restore` back.
CSoakMessageBoxes::CSoakMessageBoxes(CSoakSession& session, CMessageBoxPresenter* restore)
    : m_session(session), m_restore(restore) {
  SetMessageBoxPresenter(this);
}

CSoakMessageBoxes::~CSoakMessageBoxes() { SetMessageBoxPresenter(m_restore); }

// Masking with MB_TYPEMASK ignores icon and default-button flags. Any button type other than the
// three listed is treated as OK only.
std::vector<int> CSoakMessageBoxes::AnswersOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    default: return {IDOK};
  }
}

// Returns "?" for any answer not listed.
const char* CSoakMessageBoxes::AnswerName(int answer) {
  switch (answer) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDYES: return "Yes";
    case IDNO: return "No";
    default: return "?";
  }
}

int CSoakMessageBoxes::Show(const MessageBoxRequest& request) {
  // The lock is held through the policy call and the random draw, so a policy must not call Shown,
  // LastText or TakeOffThreadBoxes (std::mutex is not recursive).
  std::lock_guard<std::mutex> lock(m_mutex);
  // Boxes from other threads also count and update the last text.
  ++m_shown;
  m_lastText = request.text;
  // Another thread's box (none is expected) takes the negative answer and
  // leaves the session, which is the window thread's, alone until the checks.
  if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
    m_offThread.push_back(request.text);
    return TimedOutAnswer(request.type);
  }
  // A policy returning nullopt hands the box to the generator. A value it returns is not checked
  // against AnswersOf.
  std::optional<int> answer = m_policy ? m_policy(request) : std::nullopt;
  if (!answer) answer = m_session.Random().Pick(AnswersOf(request.type));
  m_session.Journal().Count("boxes");
  // Only the first 60 characters of the text go to the journal; substr copes with shorter texts.
  m_session.Journal().Note("[box \"" + request.text.substr(0, 60) + "\" -> " + AnswerName(*answer) + "]");
  return *answer;
}

// Taking the mutex keeps the swap from racing with a Show on another thread. Nested guards must
// end in reverse order.
CSoakMessageBoxes::CScopedPolicy::CScopedPolicy(CSoakMessageBoxes& boxes, Policy policy) : m_boxes(boxes) {
  std::lock_guard<std::mutex> lock(boxes.m_mutex);
  m_previous = std::move(boxes.m_policy);
  boxes.m_policy = std::move(policy);
}

CSoakMessageBoxes::CScopedPolicy::~CScopedPolicy() {
  std::lock_guard<std::mutex> lock(m_boxes.m_mutex);
  m_boxes.m_policy = std::move(m_previous);
}

long CSoakMessageBoxes::Shown() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_shown;
}

std::vector<std::string> CSoakMessageBoxes::TakeOffThreadBoxes() {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Empties the list, so each text is returned once.
  return std::exchange(m_offThread, {});
}

std::string CSoakMessageBoxes::LastText() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_lastText;
}

#endif
