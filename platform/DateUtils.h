// Dates and times as the programs format them, for the Japanese
// locale: a broken-down date-time value and FormatDateTime with its format
// codes (y m d a h n s z t c ampm am/pm a/p e g, quotes, separators).
//
// Entry points: TDateTime, EncodeDateTime, Now, FormatDateTime. Pure
// functions apart from Now, which reads the clock. Failures raise
// EConvertError. Covered by tests/platform/DateUtilsTest.cpp.
#pragma once

#include <cstddef>
#include <string>

#include "platform/SysUtils.h"

// A value that cannot be turned into a date or a text (a day that does not
// exist, a date before the first era the calendar knows).
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A date and time of the Gregorian calendar, broken down. DayOfWeek counts
// from 1 (Sunday) to 7 (Saturday); EncodeDateTime and Now fill it in.
struct TDateTime {
    int Year = 1899;
    int Month = 12;
    int Day = 30;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;
    int DayOfWeek = 7;
};

// The value of the given parts with its day of the week. Raises
// EConvertError when a part is out of range (month 1-12, the month's days,
// hour 0-23, minute and second 0-59, millisecond 0-999, year 1-9999).
TDateTime EncodeDateTime(int Year, int Month, int Day, int Hour = 0, int Minute = 0, int Second = 0,
                         int Millisecond = 0);

// The local date and time of the moment.
TDateTime Now();

// The longest result FormatDateTime gives, in bytes.
inline constexpr std::size_t kMaxDateTimeText = 256;

// Formats Value by Format (Shift-JIS) from left to right; letters count in
// either case. The result is cut after kMaxDateTimeText bytes (never in
// the middle of a two-byte character). Raises EConvertError when Value is
// no valid date-time (see EncodeDateTime) or, for the e and g codes, lies
// before the first era of the Japanese calendar.
std::string FormatDateTime(const std::string& Format, const TDateTime& Value);
