// The devices that a name opens instead of a file, and what each does.
#ifndef KORVAT_DATAFILE_DEVICE_TABLE_H_
#define KORVAT_DATAFILE_DEVICE_TABLE_H_

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace korvat {

// What opening a device as the data file does.
enum class DeviceOpening : uint8_t {
  // Opens without a handle, then refuses every read: it has no data for
  // this program, so the end test and the read raise error 5 "Illegal
  // function call".
  kOpensRefusingReads,
  // Opens the host's serial port `unit` and reads it as a character device.
  kOpensSerialPort,
  // An output device: error 54 "Bad file mode".
  kCannotBeRead,
  // Error 68 "Device unavailable".
  kUnavailable,
};

// One device that a name can stand for.
struct Device {
  std::string_view word;  // the four letters before the colon, upper case
  uint8_t code;           // the data file record's deviceKind
  DeviceOpening opening;
  uint8_t unit;  // the host's number of the serial port, 0 for the first
};

// The code of a data file opened through the file system.
inline constexpr uint8_t kNoDevice = 0;

// The names that open a device instead of a file, with what each does on
// opening; this table is the only statement of either. The codes number the
// devices from the top of a byte down, in the order of the table: the first
// word is 255, the next 254, and so on. Numbered so, no device shares 0, the
// code of a file.
inline constexpr Device kDeviceTable[] = {
    {"KYBD", 255, DeviceOpening::kOpensRefusingReads, 0},  // keyboard
    {"SCRN", 254, DeviceOpening::kCannotBeRead, 0},        // screen
    {"CONS", 253, DeviceOpening::kCannotBeRead, 0},        // console output
    {"COM1", 252, DeviceOpening::kOpensSerialPort, 0},     // first serial port
    {"COM2", 251, DeviceOpening::kOpensSerialPort, 1},     // second serial port
    {"LPT1", 250, DeviceOpening::kCannotBeRead, 0},        // first printer
    {"LPT2", 249, DeviceOpening::kCannotBeRead, 0},        // second printer
    {"LPT3", 248, DeviceOpening::kCannotBeRead, 0},        // third printer
    {"PIPE", 247, DeviceOpening::kUnavailable, 0},         // pipe
};

static_assert(
    [] {
      for (size_t row = 0; row < std::size(kDeviceTable); ++row) {
        if (kDeviceTable[row].code != 255 - row) return false;
        if (kDeviceTable[row].word.size() != 4) return false;
      }
      return true;
    }(),
    "the device codes count down from 255 in the order of the table, and "
    "each word has four letters");

// The device that `name` names: its first four characters are one of the
// words (letters compared without regard to case) and its fifth is a colon;
// what follows the colon is the device's option text. Null for a file name.
const Device* FindDevice(std::string_view name);

// Whether the device of a data file record's code opens as `opening` says;
// false for kNoDevice. Asking the rows that open so, the compiler is left
// with a test of their codes alone.
constexpr bool DeviceOpensAs(uint8_t code, DeviceOpening opening) {
  for (const Device& device : kDeviceTable) {
    if (device.opening == opening && device.code == code) return true;
  }
  return false;
}

}  // namespace korvat

#endif  // KORVAT_DATAFILE_DEVICE_TABLE_H_
