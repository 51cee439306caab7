// The host's own double-extended long double (x87 at 64-bit precision) as
// the reference of ExtendedReal: each operation done in both, its
// exceptions as the faults, and the result's conversions to float and
// double against Store and ToBinary64. Header only and without GoogleTest,
// for the unit test and the fuzz target alike; the mismatches are kept for
// the caller to report.
#ifndef KORVAT_TESTS_UNIT_KIT_HOST_EXTENDED_H_
#define KORVAT_TESTS_UNIT_KIT_HOST_EXTENDED_H_

#include <cfenv>
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "errors/arithmetic/extended_real.h"
#include "errors/program_end/run_end.h"

namespace korvat::unit_kit {

// The host's exception flags that stand for ExtendedReal's faults. A host
// with none of them (WebAssembly has no floating-point flags) has nothing
// to check the faults against: the flags are 0 there, and the cross check
// is left out, as it is where long double is not double-extended.
#if defined(FE_INVALID) && defined(FE_DIVBYZERO) && defined(FE_OVERFLOW)
inline constexpr int kHostInvalid = FE_INVALID;
inline constexpr int kHostDivisionByZero = FE_DIVBYZERO;
inline constexpr int kHostOverflow = FE_OVERFLOW;
inline constexpr bool kHostHasExtended = LDBL_MANT_DIG == 64;
#else
inline constexpr int kHostInvalid = 0;
inline constexpr int kHostDivisionByZero = 0;
inline constexpr int kHostOverflow = 0;
inline constexpr bool kHostHasExtended = false;
#endif

// The x87 layout: 8 bytes of significand, then sign and exponent.
inline long double ToHost(ExtendedReal x) {
  unsigned char bytes[sizeof(long double)] = {};
  uint64_t significand = x.significand();
  uint16_t top =
      static_cast<uint16_t>(x.biased_exponent() | (x.negative() ? 0x8000 : 0));
  std::memcpy(bytes, &significand, 8);
  std::memcpy(bytes + 8, &top, 2);
  long double value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

inline ExtendedReal FromHost(long double value) {
  unsigned char bytes[sizeof(long double)];
  std::memcpy(bytes, &value, sizeof value);
  uint64_t significand;
  uint16_t top;
  std::memcpy(&significand, bytes, 8);
  std::memcpy(&top, bytes + 8, 2);
  return ExtendedReal::FromParts((top & 0x8000) != 0, top & 0x7FFF,
                                 significand);
}

inline std::string Describe(ExtendedReal x) {
  char text[64];
  std::snprintf(text, sizeof text, "%c%04X:%016llX f%u",
                x.negative() ? '-' : '+', x.biased_exponent(),
                static_cast<unsigned long long>(x.significand()), x.faults());
  return text;
}

inline bool SameBits(ExtendedReal a, ExtendedReal b) {
  return a.negative() == b.negative() &&
         a.biased_exponent() == b.biased_exponent() &&
         a.significand() == b.significand();
}

inline bool IsNormalValue(ExtendedReal x) {
  return x.biased_exponent() != 0 && !x.IsNotFinite() &&
         (x.significand() >> 63) != 0;
}

enum Operation { kAdd, kSubtract, kMultiply, kDivide };
inline constexpr char kSymbols[] = "+-*/";

// Counts the cases and keeps the first few mismatches for the report.
class CrossCheck {
 public:
  // One operation in both arithmetics; gives the software result so that
  // chains go on with it.
  ExtendedReal Apply(ExtendedReal a, Operation op, ExtendedReal b) {
    volatile long double x = ToHost(a);
    volatile long double y = ToHost(b);
    volatile long double host;
    ExtendedReal mine;
    std::feclearexcept(FE_ALL_EXCEPT);
    switch (op) {
      case kAdd:
        host = x + y;
        mine = a + b;
        break;
      case kSubtract:
        host = x - y;
        mine = a - b;
        break;
      case kMultiply:
        host = x * y;
        mine = a * b;
        break;
      case kDivide:
        host = x / y;
        mine = a / b;
        break;
    }
    int raised =
        std::fetestexcept(kHostInvalid | kHostDivisionByZero | kHostOverflow);
    uint8_t faults = a.faults() | b.faults();
    if (raised & kHostInvalid) faults |= kInvalidOperation;
    if (raised & kHostDivisionByZero) faults |= kDivisionByZero;
    if (raised & kHostOverflow) faults |= kOverflowFault;
    ExtendedReal expected = FromHost(host).WithFaults(faults);
    ++operations_;
    if (!SameBits(mine, expected) || mine.faults() != expected.faults()) {
      Mismatch(Describe(a) + " " + kSymbols[op] + " " + Describe(b) +
               " gives " + Describe(mine) + ", host " + Describe(expected));
    }
    CheckConversions(mine, host);
    return mine;
  }

  // Store and ToBinary64 of a result against the host's float and double
  // conversions of the same long double.
  void CheckConversions(ExtendedReal mine, long double host) {
    ++conversions_;
    volatile long double source = host;
    std::feclearexcept(FE_ALL_EXCEPT);
    volatile float narrow = static_cast<float>(source);
    bool narrow_overflows =
        std::fetestexcept(kHostOverflow | kHostInvalid) != 0;
    volatile double wide = static_cast<double>(source);
    double my_wide = mine.ToBinary64();
    uint64_t wide_bits;
    uint64_t my_wide_bits;
    double wide_value = wide;
    std::memcpy(&wide_bits, &wide_value, 8);
    std::memcpy(&my_wide_bits, &my_wide, 8);
    if (wide_bits != my_wide_bits) {
      Mismatch("ToBinary64 " + Describe(mine) + " gives " +
               std::to_string(my_wide_bits) + ", host " +
               std::to_string(wide_bits));
    }

    std::optional<uint8_t> expected_error;
    if (mine.faults() & (kInvalidOperation | kOverflowFault)) {
      expected_error = 6;
    } else if (mine.faults() & kDivisionByZero) {
      expected_error = 11;
    } else if (mine.IsNotFinite() || narrow_overflows) {
      expected_error = 6;
    }
    Single stored;
    std::optional<uint8_t> error =
        CatchRaisedError([&] { stored = Store(mine, AtOffset(0x01F0)); });
    float narrow_value = narrow;
    if (error != expected_error) {
      Mismatch("Store " + Describe(mine) + " raises " +
               std::to_string(error.value_or(0)) + ", expected " +
               std::to_string(expected_error.value_or(0)));
    } else if (!error && stored.bits() != Single(narrow_value).bits()) {
      Mismatch("Store " + Describe(mine) + " gives " +
               std::to_string(stored.bits()) + ", host " +
               std::to_string(Single(narrow_value).bits()));
    }
  }

  void Mismatch(const std::string& text) {
    if (mismatches_.size() < 20) mismatches_.push_back(text);
    ++mismatch_count_;
  }

  long operations() const { return operations_; }
  long conversions() const { return conversions_; }
  long mismatch_count() const { return mismatch_count_; }
  const std::vector<std::string>& mismatches() const { return mismatches_; }

 private:
  long operations_ = 0;
  long conversions_ = 0;
  long mismatch_count_ = 0;
  std::vector<std::string> mismatches_;
};

}  // namespace korvat::unit_kit

#endif  // KORVAT_TESTS_UNIT_KIT_HOST_EXTENDED_H_
