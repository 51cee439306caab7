// The device that a name stands for: four letters and a colon.
#include "datafile/device_table.h"

namespace korvat {

const Device* FindDevice(std::string_view name) {
  // The size is tested first, so name[4] exists: "KYB:" stops here.
  if (name.size() < 5 || name[4] != ':') return nullptr;
  for (const Device& device : kDeviceTable) {
    bool same = true;
    for (size_t i = 0; i < 4; ++i) {
      char c = name[i];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      same = same && c == device.word[i];
    }
    if (same) return &device;
  }
  return nullptr;
}

}  // namespace korvat
