#include "platform/DateUtils.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "platform/Windows.h"

namespace {

// The Japanese locale's formats and names (Shift-JIS).
constexpr char kShortDateFormat[] = "yyyy/mm/dd";
constexpr char kLongDateFormat[] = "yyyy'\x94\x4e'm'\x8c\x8e'd'\x93\xfa'";  // yyyy'年'm'月'd'日'
constexpr char kShortTimeFormat[] = "h:mm";
constexpr char kLongTimeFormat[] = "h:mm:ss";
constexpr char kTimeAM[] = "\x8c\xdf\x91\x4f";  // 午前
constexpr char kTimePM[] = "\x8c\xdf\x8c\xe3";  // 午後
constexpr char kDateSeparator = '/';
constexpr char kTimeSeparator = ':';
constexpr char kMonth[] = "\x8c\x8e";  // 月, the month names are "1月".."12月"
// Sunday first.
constexpr const char* kShortDayNames[] = {
    "\x93\xfa", "\x8c\x8e", "\x89\xce", "\x90\x85",
    "\x96\xd8", "\x8b\xe0", "\x93\x79",  // 日 月 火 水 木 金 土
};
constexpr char kDaySuffix[] = "\x97\x6a\x93\xfa";  // 曜日: the long names are "日曜日".."土曜日"

// The eras of the Japanese calendar, the latest last: the first day of
// each and its name. Year 1 of an era is the Gregorian year it began in.
struct TEra {
    int Year, Month, Day;
    const char* Name;
};
constexpr TEra kEras[] = {
    {1868, 1, 1, "\x96\xbe\x8e\xa1"},    // 明治
    {1912, 7, 30, "\x91\xe5\x90\xb3"},   // 大正
    {1926, 12, 25, "\x8f\xba\x98\x61"},  // 昭和
    {1989, 1, 8, "\x95\xbd\x90\xac"},    // 平成
    {2019, 5, 1, "\x97\xdf\x98\x61"},    // 令和
};

bool IsLeapYear(int Y) {
    return (Y % 4 == 0 && Y % 100 != 0) || Y % 400 == 0;
}

int DaysInMonth(int Y, int M) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return M == 2 && IsLeapYear(Y) ? 29 : kDays[M - 1];
}

bool ValidDateTime(int Y, int M, int D, int H, int N, int S, int MS) {
    return Y >= 1 && Y <= 9999 && M >= 1 && M <= 12 && D >= 1 && D <= DaysInMonth(Y, M) && H >= 0 &&
           H <= 23 && N >= 0 && N <= 59 && S >= 0 && S <= 59 && MS >= 0 && MS <= 999;
}

// 1 (Sunday) to 7 (Saturday), for a valid date.
int DayOfWeekOf(int Y, int M, int D) {
    static constexpr int kMonthOffset[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (M < 3) --Y;
    return (Y + Y / 4 - Y / 100 + Y / 400 + kMonthOffset[M - 1] + D) % 7 + 1;
}

char Upper(char C) {
    return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 32) : C;
}
bool IsLetter(char C) {
    return Upper(C) >= 'A' && Upper(C) <= 'Z';
}

// How many bytes from I on are the letter U in either case.
size_t RunLength(const std::string& F, size_t I, char U) {
    size_t J = I;
    while (J < F.size() && Upper(F[J]) == U) ++J;
    return J - I;
}

bool StartsWithNoCase(const std::string& F, size_t I, const char* Word) {
    for (size_t k = 0; Word[k]; ++k)
        if (I + k >= F.size() || Upper(F[I + k]) != Upper(Word[k])) return false;
    return true;
}

enum TAmPm { apNone, apLocale, apTwoLetters, apOneLetter };

// The before-noon/from-noon code that starts at I, if any.
TAmPm AmPmAt(const std::string& F, size_t I) {
    if (StartsWithNoCase(F, I, "ampm")) return apLocale;
    if (StartsWithNoCase(F, I, "am/pm")) return apTwoLetters;
    if (StartsWithNoCase(F, I, "a/p")) return apOneLetter;
    return apNone;
}

size_t AmPmLength(TAmPm K) {
    return K == apLocale ? 4 : K == apTwoLetters ? 5 : 3;
}

// Whether the hour code that ends before I is shown on the 12-hour clock
// because of what follows it: the first "a" outside quotes and before any
// further "h" decides.
bool AmPmFollows(const std::string& F, size_t I) {
    for (size_t J = I; J < F.size(); ++J) {
        const char C = Upper(F[J]);
        if (IsDBCSLeadByte(F[J])) {
            ++J;
        } else if (C == '"' || C == '\'') {
            const size_t Close = F.find(F[J], J + 1);
            if (Close == std::string::npos) return false;
            J = Close;
        } else if (C == 'H') {
            return false;
        } else if (C == 'A') {
            return AmPmAt(F, J) != apNone;
        }
    }
    return false;
}

std::string Digits(int V, int Width) {
    std::string S = std::to_string(V);
    if (static_cast<int>(S.size()) < Width) S.insert(0, static_cast<size_t>(Width) - S.size(), '0');
    return S;
}

class TFormatter {
public:
    explicit TFormatter(const TDateTime& V) : FV(V) {}

    // Formats F onto the result; nested formats (t, c, ddddd) start with
    // a fresh state, so their hours look only at their own codes.
    void Append(const std::string& F);

    std::string Result() const;

private:
    bool Full() const { return FOut.size() > kMaxDateTimeText; }
    // Handles the letter code at I; returns the bytes it took.
    size_t AppendCode(const std::string& F, size_t I, bool& AfterHour, bool& AmPmSeen);
    size_t AppendA(const std::string& F, size_t I, bool& AmPmSeen);
    void AppendEra(bool Name, size_t Count);

    const TDateTime& FV;
    std::string FOut;
};

void TFormatter::Append(const std::string& F) {
    bool AfterHour = false;  // an hour code came last, only non-letters since
    bool AmPmSeen = false;
    size_t I = 0;
    while (I < F.size() && !Full()) {
        const char C = F[I];
        if (IsDBCSLeadByte(C) && I + 1 < F.size()) {
            FOut.append(F, I, 2);
            I += 2;
        } else if (C == '"' || C == '\'') {
            // Quoted text runs to the closing quote, or to the end.
            const size_t Close = F.find(C, I + 1);
            const size_t End = Close == std::string::npos ? F.size() : Close;
            FOut.append(F, I + 1, End - I - 1);
            I = Close == std::string::npos ? End : Close + 1;
        } else if (C == '/') {
            FOut += kDateSeparator;
            ++I;
        } else if (C == ':') {
            FOut += kTimeSeparator;
            ++I;
        } else if (IsLetter(C)) {
            I += AppendCode(F, I, AfterHour, AmPmSeen);
        } else {
            FOut += C;
            ++I;
        }
    }
}

size_t TFormatter::AppendCode(const std::string& F, size_t I, bool& AfterHour, bool& AmPmSeen) {
    const char U = Upper(F[I]);
    const size_t Count = RunLength(F, I, U);
    const bool MinuteForMonth = AfterHour;
    AfterHour = false;
    switch (U) {
        case 'Y':
            FOut += Count <= 2 ? Digits(FV.Year % 100, 2) : Digits(FV.Year, 4);
            return Count;
        case 'M':
            if (MinuteForMonth && Count <= 2)
                FOut += Digits(FV.Minute, static_cast<int>(Count));
            else if (Count <= 2)
                FOut += Digits(FV.Month, static_cast<int>(Count));
            else
                FOut += std::to_string(FV.Month) + kMonth;  // short and long names are alike
            return Count;
        case 'D': {
            const char* Day = kShortDayNames[DayOfWeekOf(FV.Year, FV.Month, FV.Day) - 1];
            if (Count <= 2)
                FOut += Digits(FV.Day, static_cast<int>(Count));
            else if (Count == 3)
                FOut += Day;
            else if (Count == 4)
                FOut += std::string(Day) + kDaySuffix;
            else
                Append(Count == 5 ? kShortDateFormat : kLongDateFormat);
            return Count;
        }
        case 'H': {
            int Hour = FV.Hour;
            if (AmPmSeen || AmPmFollows(F, I + Count)) Hour = Hour % 12 == 0 ? 12 : Hour % 12;
            FOut += Digits(Hour, Count == 1 ? 1 : 2);
            AfterHour = true;
            return Count;
        }
        case 'N':
            FOut += Digits(FV.Minute, Count == 1 ? 1 : 2);
            return Count;
        case 'S':
            FOut += Digits(FV.Second, Count == 1 ? 1 : 2);
            return Count;
        case 'Z':
            FOut += Digits(FV.Millisecond, Count >= 3 ? 3 : static_cast<int>(Count));
            return Count;
        case 'T':
            Append(Count == 1 ? kShortTimeFormat : kLongTimeFormat);
            return Count;
        case 'C':
            Append(kShortDateFormat);
            if (FV.Hour != 0 || FV.Minute != 0 || FV.Second != 0) {
                FOut += ' ';
                Append(kLongTimeFormat);
            }
            return 1;
        case 'E':
            AppendEra(false, Count);
            return Count;
        case 'G':
            AppendEra(true, Count);
            return Count;
        case 'A':
            return AppendA(F, I, AmPmSeen);
        default:
            FOut += F[I];
            return 1;
    }
}

// ampm, am/pm, a/p, aaaa and aaa; any other "a" is itself.
size_t TFormatter::AppendA(const std::string& F, size_t I, bool& AmPmSeen) {
    const bool PM = FV.Hour >= 12;
    const TAmPm Kind = AmPmAt(F, I);
    switch (Kind) {
        case apLocale:
            FOut += PM ? kTimePM : kTimeAM;
            break;
        case apTwoLetters:
            FOut.append(F, PM ? I + 3 : I, 2);
            break;
        case apOneLetter:
            FOut += F[PM ? I + 2 : I];
            break;
        case apNone: {
            const char* Day = kShortDayNames[DayOfWeekOf(FV.Year, FV.Month, FV.Day) - 1];
            if (StartsWithNoCase(F, I, "aaaa")) {
                FOut += std::string(Day) + kDaySuffix;
                return 4;
            }
            if (StartsWithNoCase(F, I, "aaa")) {
                FOut += Day;
                return 3;
            }
            FOut += F[I];
            return 1;
        }
    }
    AmPmSeen = true;
    return AmPmLength(Kind);
}

// e: the year within the era (ee and more: two digits); g: the era's name.
void TFormatter::AppendEra(bool Name, size_t Count) {
    const TEra* Era = nullptr;
    for (const TEra& E : kEras) {
        const bool Started = FV.Year != E.Year ? FV.Year > E.Year
                                               : (FV.Month != E.Month ? FV.Month > E.Month : FV.Day >= E.Day);
        if (Started) Era = &E;
    }
    if (!Era) throw EConvertError("The date lies before the first era of the calendar");
    if (Name)
        FOut += Era->Name;
    else
        FOut += Digits(FV.Year - Era->Year + 1, Count >= 2 ? 2 : 1);
}

// Cut after kMaxDateTimeText bytes; a two-byte character that the cut
// would halve goes as a whole.
std::string TFormatter::Result() const {
    if (FOut.size() <= kMaxDateTimeText) return FOut;
    size_t End = 0;
    while (End < kMaxDateTimeText) {
        const size_t Step = IsDBCSLeadByte(FOut[End]) ? 2 : 1;
        if (End + Step > kMaxDateTimeText) break;
        End += Step;
    }
    return FOut.substr(0, End);
}

}  // namespace

TDateTime EncodeDateTime(int Year, int Month, int Day, int Hour, int Minute, int Second, int Millisecond) {
    if (!ValidDateTime(Year, Month, Day, Hour, Minute, Second, Millisecond))
        throw EConvertError("Invalid date or time: " + std::to_string(Year) + "/" + std::to_string(Month) +
                            "/" + std::to_string(Day) + " " + std::to_string(Hour) + ":" +
                            std::to_string(Minute) + ":" + std::to_string(Second) + "." +
                            std::to_string(Millisecond));
    return TDateTime{Year, Month, Day, Hour, Minute, Second, Millisecond, DayOfWeekOf(Year, Month, Day)};
}

TDateTime Now() {
    const auto Clock = std::chrono::system_clock::now();
    const std::time_t T = std::chrono::system_clock::to_time_t(Clock);
    std::tm L{};
    localtime_r(&T, &L);
    const auto Ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock.time_since_epoch()).count() % 1000;
    return EncodeDateTime(L.tm_year + 1900, L.tm_mon + 1, L.tm_mday, L.tm_hour, L.tm_min,
                          std::min(L.tm_sec, 59), static_cast<int>(Ms));
}

// The day of the week is worked out from the date, so a value put
// together by hand formats alike.
std::string FormatDateTime(const std::string& Format, const TDateTime& Value) {
    const TDateTime& V = Value;
    if (!ValidDateTime(V.Year, V.Month, V.Day, V.Hour, V.Minute, V.Second, V.Millisecond))
        EncodeDateTime(V.Year, V.Month, V.Day, V.Hour, V.Minute, V.Second, V.Millisecond);  // raises
    TFormatter Formatter(V);
    Formatter.Append(Format);
    return Formatter.Result();
}
