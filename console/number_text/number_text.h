// The number text conversions in one include: FormatNumber, ParseNumber and
// the scaling by powers of ten that both rest on.
#ifndef KORVAT_CONSOLE_NUMBER_TEXT_NUMBER_TEXT_H_
#define KORVAT_CONSOLE_NUMBER_TEXT_NUMBER_TEXT_H_

#include "console/number_text/format_number.h"
#include "console/number_text/parse_number.h"
#include "console/number_text/power_of_ten.h"

#endif  // KORVAT_CONSOLE_NUMBER_TEXT_NUMBER_TEXT_H_
