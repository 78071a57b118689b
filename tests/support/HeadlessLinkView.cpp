/*
 * Gives tests a link view with no windows. A CPumpedTarget queues the messages posted to the link,
 * the command and the net socket, and the test thread runs them through Pump. Each overridden UI
 * hook appends its arguments to a vector under m_mutex, and every getter returns a copy under the
 * same lock. The constructor picks the claim folder and points the notify targets at the queue.
 * The destructor stops the notifying sources before it releases claims and removes any folder it
 * made itself.
 */
#include "support/HeadlessLinkView.h"

#include "model/DataDefine.h"
#include "protocol/SystemLayout.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

// ---- CPumpedTarget ------------------------------------------------------------

BOOL CPumpedTarget::Post(UINT msg, WPARAM wParam, LPARAM lParam) {
  {
    // Only the push is locked. The notify comes after the lock is released, and Post always
    // reports success.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.push_back({msg, wParam, lParam});
  }
  m_posted.notify_all();
  return TRUE;
}

LRESULT CPumpedTarget::Send(UINT msg, WPARAM wParam, LPARAM lParam) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Runs the handler at once on the calling thread, bypassing the queue. The lock is not held
    // during the handler, so the handler may post or send again.
    m_history.push_back(msg);
  }
  m_handler(msg, wParam, lParam);
  return 0;
}

int CPumpedTarget::Pump() {
  int run = 0;
  // Each pass takes one message under the lock and runs it unlocked, so messages posted by
  // handlers run in the same call. For example, one queued message whose handler posts two more
  // makes Pump return 3.
  for (;;) {
    Posted next{};
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_queue.empty()) return run;
      next = m_queue.front();
      m_queue.pop_front();
      // Posted messages enter the history when they run, not when they are posted.
      m_history.push_back(next.msg);
    }
    m_handler(next.msg, next.wParam, next.lParam);
    ++run;
  }
}

bool CPumpedTarget::WaitForPost(int ms) {
  std::unique_lock<std::mutex> lock(m_mutex);
  // The predicate checks the queue itself, so an earlier post returns true at once and spurious
  // wakeups are ignored.
  return m_posted.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !m_queue.empty(); });
}

std::vector<UINT> CPumpedTarget::History() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_history;
}

size_t CPumpedTarget::CountOf(UINT msg) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  size_t count = 0;
  for (UINT m : m_history) count += m == msg ? 1 : 0;
  return count;
}

// ---- CHeadlessLinkView ----------------------------------------------------------

namespace {
std::string MakeTempFolder() {
  // mkdtemp fills in the trailing XXXXXX in place, which is why the pattern is a writable string.
  // On failure the result is an empty string.
  std::string pattern = (std::filesystem::temp_directory_path() / "ktv-claims-XXXXXX").string();
  const char* made = ::mkdtemp(pattern.data());
  return made ? std::string(made) : std::string();
}
}  // namespace

// The queue sends every pumped or sent message through Dispatch to OnLinkMessage.
CHeadlessLinkView::CHeadlessLinkView(const std::string& claimFolder)
    : m_queue([this](UINT msg, WPARAM wParam, LPARAM lParam) { Dispatch(msg, wParam, lParam); }) {
  if (claimFolder.empty()) {
    m_ownFolder = MakeTempFolder();
    // Only a folder made here is kept in m_ownFolder, so the destructor deletes it and never a
    // folder the caller passed in.
    GetUsbClaims().SetFolder(m_ownFolder);
  } else {
    GetUsbClaims().SetFolder(claimFolder);
  }
  SetLinkNotifyTarget(UnownedTarget(m_queue));
  Command().SetNotifyWnd(UnownedTarget(m_queue));
  NetSocket().SetNotifyTarget(UnownedTarget(m_queue));
  // The probe never finds anything unless a test says so.
  NetSocket().SetPingCommand({"/bin/false"});
}

CHeadlessLinkView::~CHeadlessLinkView() {
  // The posting sources are stopped first, because they hold unowned pointers to m_queue, which is
  // destroyed with this object.
  UnregisterHidNotification();
  StopIoThread(FALSE);
  NetSocket().StopPing(FALSE);
  GetUsbClaims().ReleaseAll();
  if (!m_ownFolder.empty()) {
    std::error_code ignored;
    // This overload does not throw, so a failed removal is ignored.
    std::filesystem::remove_all(m_ownFolder, ignored);
  }
}

void CHeadlessLinkView::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) { OnLinkMessage(msg, wParam, lParam); }

bool CHeadlessLinkView::PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // Pumps before testing done and the deadline, so even a timeout of 0 pumps once and tests done
    // once.
    Pump();
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    // The wait ends early on a post. Otherwise, a condition changed by another thread without
    // posting is rechecked within 5 ms.
    m_queue.WaitForPost(5);
  }
}

void CHeadlessLinkView::PumpFor(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    Pump();
    m_queue.WaitForPost(2);
  }
  // Runs anything that arrived during the last wait.
  Pump();
}

void CHeadlessLinkView::ShowLinkState(BOOL connected) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_linkStates.push_back(connected);
}

int CHeadlessLinkView::ShowMsgBox(const std::string& text, UINT type, int displayCode) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_msgBoxes.push_back({text, type, displayCode});
  // Every message box is answered with 1.
  return 1;
}

UINT CHeadlessLinkView::TrackConnectMenu(const std::vector<LinkMenuItem>& items) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_menus.push_back(items);
  return menuChoice;
}

void CHeadlessLinkView::LoadModelImage(int preset) {
  // The base load runs first. The callback runs after the lock is released, so it may call the
  // getters.
  CLinkView::LoadModelImage(preset);
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_nCurrentLoads;
  }
  if (onCurrentLoaded) onCurrentLoaded(preset);
}

void CHeadlessLinkView::ResetModelChangeStamps() {
  CLinkView::ResetModelChangeStamps();
  std::lock_guard<std::mutex> lock(m_mutex);
  ++m_nStampResets;
}

// Replaces the write entirely: the call is only counted, and no file is written.
void CHeadlessLinkView::WriteAllPresetsFile() {
  std::lock_guard<std::mutex> lock(m_mutex);
  ++m_nStoredWrites;
}

void CHeadlessLinkView::ShowDeviceInputChannel(int source, int channel) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_inputChannels.emplace_back(source, channel);
}

void CHeadlessLinkView::ShowCurrentMode() {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Records the current mode value from g_ModeData at the time of the call.
  m_modesShown.push_back(g_ModeData[MODE_DATA_CUR_MODE]);
}

std::vector<int> CHeadlessLinkView::ModesShown() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_modesShown;
}

void CHeadlessLinkView::SetUpdateStatusText(const std::string& text) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_statusTexts.push_back(text);
}

void CHeadlessLinkView::ShowLinkError(LinkError error) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_linkErrors.push_back(error);
}

std::vector<LinkError> CHeadlessLinkView::LinkErrorsShown() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_linkErrors;
}

std::optional<std::string> CHeadlessLinkView::ChoosePresetFile(const PresetFileDialogRequest& request) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_fileRequests.push_back(request);
  return fileChoice;
}

std::vector<PresetFileDialogRequest> CHeadlessLinkView::FileRequests() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_fileRequests;
}

std::vector<HeadlessMsgBox> CHeadlessLinkView::MsgBoxes() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_msgBoxes;
}

std::vector<std::string> CHeadlessLinkView::MsgTexts() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<std::string> texts;
  for (const auto& box : m_msgBoxes) texts.push_back(box.text);
  return texts;
}

std::vector<BOOL> CHeadlessLinkView::LinkStates() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_linkStates;
}

std::vector<std::vector<LinkMenuItem>> CHeadlessLinkView::Menus() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_menus;
}

int CHeadlessLinkView::CurrentLoads() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_nCurrentLoads;
}

int CHeadlessLinkView::StoredWrites() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_nStoredWrites;
}

int CHeadlessLinkView::StampResets() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_nStampResets;
}

std::vector<std::pair<int, int>> CHeadlessLinkView::InputChannelsShown() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_inputChannels;
}

std::vector<std::string> CHeadlessLinkView::PageNotices() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_pageNotices;
}

std::vector<COutputLevelReadings> CHeadlessLinkView::LampReadings() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_lampReadings;
}

void CHeadlessLinkView::UpdateOutputLamps(const COutputLevelReadings& readings) {
  // NotePage locks m_mutex itself, so it must run before this function takes the non-recursive
  // mutex.
  NotePage("UpdateOutputLamps");
  std::lock_guard<std::mutex> lock(m_mutex);
  m_lampReadings.push_back(readings);
}

void CHeadlessLinkView::NotePage(const char* hook) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_pageNotices.push_back(hook);
}

std::vector<std::string> CHeadlessLinkView::StatusTexts() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_statusTexts;
}

void CHeadlessLinkView::ClearRecords() {
  // Clears all records and counters in one locked step. menuChoice, fileChoice, onCurrentLoaded
  // and the queue's history are left as they are.
  std::lock_guard<std::mutex> lock(m_mutex);
  m_msgBoxes.clear();
  m_linkStates.clear();
  m_menus.clear();
  m_inputChannels.clear();
  m_modesShown.clear();
  m_pageNotices.clear();
  m_lampReadings.clear();
  m_statusTexts.clear();
  m_linkErrors.clear();
  m_fileRequests.clear();
  m_nCurrentLoads = 0;
  m_nStoredWrites = 0;
  m_nStampResets = 0;
}
