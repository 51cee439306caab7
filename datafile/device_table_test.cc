// Every word of the device table names its device, in any case.
#include "datafile/device_table.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace korvat {
namespace {

// Every word of the table, in any case and with any option text after its
// colon, finds its own row.
TEST(DeviceTableTest, EveryWordAndAColonNameItsDevice) {
  for (const Device& device : kDeviceTable) {
    const std::string word(device.word);
    std::string lower = word;
    for (char& letter : lower) letter = static_cast<char>(letter | 0x20);
    std::string mixed = lower;
    mixed[0] = word[0];
    for (const std::string& name :
         {word + ":", lower + ":", mixed + ":any option text"}) {
      EXPECT_EQ(FindDevice(name), &device) << name;
    }
    // Without its colon, or with anything before the word or the colon, a
    // word names a file.
    for (const std::string& name :
         {word, word + " :", "X" + word + ":", "C:" + word + ":",
          word.substr(0, 3) + ":"}) {
      EXPECT_EQ(FindDevice(name), nullptr) << name;
    }
  }
  // Four letters and a colon that are no word of the table.
  EXPECT_EQ(FindDevice("LPT4:"), nullptr);
}

}  // namespace
}  // namespace korvat
