// Firmware files of any content: parsing and, for an accepted file, the
// whole step sequence.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "link/FirmwareFile.h"
#include "link/FirmwareUpdate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<BYTE> bytes(data, data + size);
  CFirmwareFile file;
  if (!file.Parse(bytes)) return 0;
  CFirmwareUpdate update;
  update.Start(file);
  std::vector<std::unique_ptr<CSendData>> batch;
  for (int calls = 0; calls < 20000 && update.NextFrames(batch) > 0; ++calls) batch.clear();
  return 0;
}
