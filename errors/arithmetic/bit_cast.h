// BitCast: the bits of a value read as another type of the same size.
#ifndef KORVAT_ERRORS_ARITHMETIC_BIT_CAST_H_
#define KORVAT_ERRORS_ARITHMETIC_BIT_CAST_H_

namespace korvat {

// The bits of a value read as another type of the same size. It stands in
// for std::bit_cast, which the C++ library of the browser build (libc++ 13)
// does not have; the compiler builtin underneath it is in every compiler the
// program builds with, and it is constexpr like the standard one.
template <typename To, typename From>
constexpr To BitCast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From), "BitCast needs equal sizes");
  return __builtin_bit_cast(To, from);
}

}  // namespace korvat

#endif  // KORVAT_ERRORS_ARITHMETIC_BIT_CAST_H_
