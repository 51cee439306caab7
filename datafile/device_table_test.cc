/*
 * Runs FindDevice over a table of names and compares the codes, counting null as 0.
 */
#include "datafile/device_table.h"

#include <gtest/gtest.h>

#include <string_view>

namespace korvat {
namespace {

// What a name opens: the device's code, 0 for a file name.
TEST(DeviceTableTest, FourLettersAndAColonNameADevice) {
  // "LPT4:" fails on its word, "KYBD" on its length, and "C:KYBD:" because its fifth character is
  // B, not a colon.
  struct Case {
    std::string_view name;
    int code;
  } cases[] = {
      {"KYBD:", 255}, {"kybd:", 255}, {"KyBd:any option text", 255},
      {"SCRN:", 254}, {"cons:", 253}, {"COM1:9600,N,8,1", 252},
      {"com2:", 251}, {"LPT1:", 250}, {"lpt2:", 249},
      {"Lpt3:", 248}, {"PIPE:", 247}, {"LPT4:", 0},
      {"KYBD", 0},    {"KYBD :", 0},  {"KYB:", 0},
      {"XKYBD:", 0},  {"C:KYBD:", 0},
  };
  for (const Case& c : cases) {
    const Device* device = FindDevice(c.name);
    // No device has code 0, so it can stand for null.
    EXPECT_EQ(device == nullptr ? 0 : device->code, c.code) << c.name;
  }
}

}  // namespace
}  // namespace korvat
