// Built only where the window layer is.
#if __has_include(<QApplication>)
#include "SoakFiles.h"

#include "SoakSession.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

namespace {

// Every stem starts with "damaged-", which IsDamagedName tests. The order (noise, empty, cut,
// kind) is the index order WriteDamagedFiles uses.
const char* const kDamagedStems[] = {"damaged-noise", "damaged-empty", "damaged-cut", "damaged-kind"};
// "soak-d.QJAS" has an upper-case extension. Because extensions are compared lower-cased, a later
// open of kind qjas lists it.
const char* const kSaveNames[] = {"soak-a", "soak-b", "Soak C", "soak-d.QJAS", "soak-long-name-over-thirteen"};
// The order sets the "other kind" in WriteDamagedFiles: qjaa data goes under .qjas, qjac under
// .qjaa, and qjas under .qjac.
const char* const kExtensions[] = {"qjas", "qjaa", "qjac"};

// Each char goes through unsigned char first, because std::tolower of a negative char value is
// undefined.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// trunc replaces an older file of the same name, and an empty vector leaves an empty file.
void WriteBytes(const std::string& path, const std::vector<char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Reads the whole file. A file that cannot be opened yields an empty vector.
std::vector<char> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// Registers itself as the dialog presenter for as long as it lives. The destructor unregisters it,
// so dialogs shown after that do not reach it.
CSoakFiles::CSoakFiles(CSoakSession& session) : m_session(session) { SetFileDialogPresenter(this); }

CSoakFiles::~CSoakFiles() { SetFileDialogPresenter(nullptr); }

// Tests a prefix of the file name only, so a folder named "damaged-…" on the path does not count.
bool CSoakFiles::IsDamagedName(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  return name.rfind("damaged-", 0) == 0;
}

// A file of `ext` the program wrote itself (empty: none yet).
std::string CSoakFiles::SavedFileOf(const std::string& ext) const {
  // Damaged files are skipped, so a cut or other-kind file is never built from an earlier damaged
  // one.
  std::vector<std::string> saved;
  for (const auto& entry : std::filesystem::directory_iterator(m_session.folder)) {
    const std::string path = entry.path().string();
    if (entry.is_regular_file() && !IsDamagedName(path) && Lower(entry.path().extension().string()) == "." + ext)
      saved.push_back(path);
  }
  // Sorted because directory_iterator order is unspecified. This way the same folder gives the
  // same file on a replay.
  std::sort(saved.begin(), saved.end());
  return saved.empty() ? std::string() : saved.front();
}

void CSoakFiles::WriteDamagedFiles() {
  // A generator of its own, seeded from the run's seed, so writing these files draws nothing from
  // the step's generator.
  CSoakRandom random(m_session.Seed() ^ 0xF11E5ULL);
  for (std::size_t k = 0; k < std::size(kExtensions); ++k) {
    const std::string ext = kExtensions[k];
    const std::string base = m_session.folder + "/";
    // Noise is 1–9000 bytes, each drawn by Below(256).
    std::vector<char> noise(static_cast<std::size_t>(random.Between(1, 9000)));
    for (char& c : noise) c = static_cast<char>(random.Below(256));
    WriteBytes(base + kDamagedStems[0] + "." + ext, noise);
    WriteBytes(base + kDamagedStems[1] + "." + ext, {});
    // A save of this kind cut short, and a save of the next kind under this
    // kind's extension; noise stands in until the program has saved one.
    const std::string own = SavedFileOf(ext);
    const std::string other = SavedFileOf(kExtensions[(k + 1) % std::size(kExtensions)]);
    // The cut file is the first half of the saved file, or of the noise when nothing is saved yet.
    // E.g. 9000 bytes become 4500, and 1 byte becomes 0.
    std::vector<char> cut = own.empty() ? noise : ReadBytes(own);
    cut.resize(cut.size() / 2);
    WriteBytes(base + kDamagedStems[2] + "." + ext, cut);
    WriteBytes(base + kDamagedStems[3] + "." + ext, other.empty() ? noise : ReadBytes(other));
  }
}

// m_lastChosen is cleared first, so a cancel leaves it empty for LastChosen. A guard cancels even
// a queued answer, which then stays queued for the next dialog. The 10% random cancel applies only
// when no answer is queued.
std::optional<std::string> CSoakFiles::Choose(const FileDialogRequest& request) {
  CSoakRandom& random = m_session.Random();
  m_lastChosen.clear();
  m_session.Journal().Count(request.open ? "file dialogs: open" : "file dialogs: save");
  if (m_cancelling > 0 || (!m_nextAnswer && random.Chance(10))) {
    m_session.Journal().Note("[file dialog cancelled]");
    return std::nullopt;
  }
  if (m_nextAnswer) {
    // std::exchange empties m_nextAnswer, so a queued answer serves one dialog only.
    m_lastChosen = *std::exchange(m_nextAnswer, std::nullopt);
  } else if (!request.open) {
    m_lastChosen = m_session.folder + "/" + kSaveNames[random.Below(std::size(kSaveNames))];
  } else {
    // Pick always has something to choose from, because OfferedToOpen adds the not-there name even
    // when the folder holds no file of this kind.
    m_lastChosen = random.Pick(OfferedToOpen(Lower(request.defaultExt)));
  }
  m_session.Journal().Note("[file " + std::string(request.open ? "open " : "save ") +
                           std::filesystem::path(m_lastChosen).filename().string() + "]");
  return m_lastChosen;
}

// The files of `ext` in the folder (damaged ones included) and a name that is not there.
std::vector<std::string> CSoakFiles::OfferedToOpen(const std::string& ext) const {
  std::vector<std::string> offered;
  for (const auto& entry : std::filesystem::directory_iterator(m_session.folder)) {
    if (entry.is_regular_file() && Lower(entry.path().extension().string()) == "." + ext)
      offered.push_back(entry.path().string());
  }
  std::sort(offered.begin(), offered.end());
  // Added after sorting, so the missing name is always the last one offered.
  offered.push_back(m_session.folder + "/not-there." + ext);
  return offered;
}

#endif
