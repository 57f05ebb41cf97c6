// FormatDateTime on any format and any date: the first eight bytes pick
// the date and time, the rest is the format (as a date-format file line
// would give it). Only EConvertError may come out, and never more than
// 256 bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/DateUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size < 8) return 0;
    TDateTime V;
    V.Year = 1 + (Data[0] | (Data[1] << 8)) % 9999;
    V.Month = 1 + Data[2] % 12;
    V.Day = 1 + Data[3] % 31;  // a day the month lacks must raise
    V.Hour = Data[4] % 24;
    V.Minute = Data[5] % 60;
    V.Second = Data[6] % 60;
    V.Millisecond = Data[7] * 4 % 1000;
    const std::string Format(reinterpret_cast<const char*>(Data) + 8, Size - 8);
    try {
        if (FormatDateTime(Format, V).size() > kMaxDateTimeText) std::abort();
    } catch (const EConvertError&) {
    }
    return 0;
}
