// The invariants of a quiet period (the link up, nothing left to send):
// the device holds the program's model byte for byte (the name and the
// records the program exchanges with it, the system blocks and the mode
// table) and the stored presets' names the program shows, no two outputs hold one speaker role, every frame the device
// received was well formed, no window or message box is left open that
// nothing answers, and the memory in use does not grow from one period to
// the next.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class CSoakModals;
class CSoakMessageBoxes;
class CSoakSession;

class CSoakChecks {
public:
  CSoakChecks(CSoakSession& session, CSoakModals& modals, CSoakMessageBoxes& boxes);

  void DeviceHoldsTheModel();
  // The names of the six stored presets, as far as the program keeps them,
  // are the device's.
  void StoredNamesAreTheDevices();
  // Stored names compared so far (the working preset's is in the image).
  std::size_t NamesCompared() const { return m_namesCompared; }
  void RolesAreUnique();
  void FramesWereWellFormed();
  void NothingLeftOpen();
  // Notes the heap in use; since the first periods it may not have grown
  // by more than a margin, the few largest rises between two periods left
  // out (a cache filled once, at a feature's first use).
  void MemoryStaysFlat();
  // The growth of `heap` (bytes at each period) after its first `warm`
  // periods, without its `oneOff` largest rises between two periods.
  static std::size_t SteadyGrowth(const std::vector<std::size_t>& heap, std::size_t warm, std::size_t oneOff);

  // Bytes of heap in use now (0 where it cannot be told).
  static std::size_t HeapInUse();
  // "12.3 12.4 ..." MB at each period.
  std::string MemoryReport() const;

private:
  CSoakSession& m_session;
  CSoakModals& m_modals;
  CSoakMessageBoxes& m_boxes;
  std::vector<std::size_t> m_heap;
  bool m_grew = false;
  std::size_t m_namesCompared = 0;
};
