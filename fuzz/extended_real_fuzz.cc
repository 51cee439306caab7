// ExtendedReal against the host's double-extended long double on any
// operands: the four operations on any two extended encodings, and on two
// Singles as statements load them, with the inline sum and product of
// Singles and the fit's form a * b + c; each result's Store and ToBinary64
// against the host's conversions. Runs where long double is x87's format.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "errors/arithmetic/extended_real.h"
#include "tests/unit_kit/host_extended.h"

namespace {

using korvat::ExtendedReal;
using korvat::Single;
namespace support = korvat::unit_kit;

// 10 bytes from `data` as the x87 format lays them out: the significand,
// then sign and exponent.
ExtendedReal TakeExtended(const uint8_t* data) {
  long double value = 0;
  std::memcpy(&value, data, 10);
  return support::FromHost(value);
}

Single TakeSingle(const uint8_t* data) {
  uint32_t bits;
  std::memcpy(&bits, data, 4);
  return Single::FromBits(bits);
}

void ExpectSame(support::CrossCheck& check, const char* what, ExtendedReal got,
                ExtendedReal expected) {
  if (!support::SameBits(got, expected) || got.faults() != expected.faults()) {
    check.Mismatch(std::string(what) + " gives " + support::Describe(got) +
                   ", checked " + support::Describe(expected));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!support::kHostHasExtended) return 0;
  support::CrossCheck check;
  constexpr support::Operation kAll[] = {support::kAdd, support::kSubtract,
                                         support::kMultiply, support::kDivide};
  if (size >= 20) {
    const ExtendedReal a = TakeExtended(data);
    const ExtendedReal b = TakeExtended(data + 10);
    for (support::Operation op : kAll) check.Apply(a, op, b);
  } else if (size >= 12) {
    const Single a = TakeSingle(data);
    const Single b = TakeSingle(data + 4);
    const Single c = TakeSingle(data + 8);
    for (support::Operation op : kAll) check.Apply(a, op, b);
    ExpectSame(check, "Single a + b", a + b, check.Apply(a, support::kAdd, b));
    ExpectSame(check, "Single b + a", b + a, check.Apply(b, support::kAdd, a));
    const ExtendedReal product = check.Apply(a, support::kMultiply, b);
    ExpectSame(check, "Single a * b", a * b, product);
    check.Apply(product, support::kAdd, c);
    check.Apply(c, support::kSubtract, product);
  }
  if (check.mismatch_count() == 0) return 0;
  for (const std::string& text : check.mismatches()) {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
  std::abort();
}
