// FormatDateTime on fixed dates (never the clock): the editor's 28 date
// formats, the hour's 12-hour rule, the minute after an hour, quotes,
// nested locale formats, eras and the 256-byte cut.
#include <gtest/gtest.h>

#include "platform/DateUtils.h"

namespace {

// Saturday 5 April 2003, 14:07:09.
const TDateTime kSaturday = EncodeDateTime(2003, 4, 5, 14, 7, 9);
// The same day at 00:05:09.
const TDateTime kEarly = EncodeDateTime(2003, 4, 5, 0, 5, 9);

struct TFormatCase {
    const char* Format;
    const char* Expected;
};

// The date list's built-in formats and what they give for kSaturday.
constexpr TFormatCase kEditorFormats[] = {
    {"(yyyy/mm/dd)", "(2003/04/05)"},
    {"(yyyy/mm/dd hh:nn:ss)", "(2003/04/05 14:07:09)"},
    {"yyyy/mm", "2003/04"},
    {"mm/dd(aaa)", "04/05(\x93\x79)"},  // 土
    {"dd(aaa)", "05(\x93\x79)"},
    {"c", "2003/04/05 14:07:09"},
    {"mm.dd.yyyy", "04.05.2003"},
    {"yy/mm/dd", "03/04/05"},
    {"yyyy/mm/dd", "2003/04/05"},
    {"yy/mm/dd (aaa)", "03/04/05 (\x93\x79)"},
    {"yy/m/d (aaa)", "03/4/5 (\x93\x79)"},
    {"yyyy/mm/dd (aaa)", "2003/04/05 (\x93\x79)"},
    {"yyyy/m/d (aaa)", "2003/4/5 (\x93\x79)"},
    {"yyyy-mm-dd", "2003-04-05"},
    // 年 月 日 in quotes; 土曜日 for aaaa.
    {"yyyy\"\x94\x4e\"m\"\x8c\x8e\"d\"\x93\xfa\"",
     "2003\x94\x4e"
     "4\x8c\x8e"
     "5\x93\xfa"},
    {"yyyy\"\x94\x4e\"mm\"\x8c\x8e\"dd\"\x93\xfa\"",
     "2003\x94\x4e"
     "04\x8c\x8e"
     "05\x93\xfa"},
    {"yyyy\"\x94\x4e\"m\"\x8c\x8e\"d\"\x93\xfa\" aaaa",
     "2003\x94\x4e"
     "4\x8c\x8e"
     "5\x93\xfa \x93\x79\x97\x6a\x93\xfa"},
    {"yyyy\"\x94\x4e\"mm\"\x8c\x8e\"dd\"\x93\xfa\" aaaa",
     "2003\x94\x4e"
     "04\x8c\x8e"
     "05\x93\xfa \x93\x79\x97\x6a\x93\xfa"},
    {"yy\"\x94\x4e\"m\"\x8c\x8e\"d\"\x93\xfa\"",
     "03\x94\x4e"
     "4\x8c\x8e"
     "5\x93\xfa"},
    {"yy\"\x94\x4e\"m\"\x8c\x8e\"d\"\x93\xfa\" aaaa",
     "03\x94\x4e"
     "4\x8c\x8e"
     "5\x93\xfa \x93\x79\x97\x6a\x93\xfa"},
    {"yy\"\x94\x4e\"mm\"\x8c\x8e\"dd\"\x93\xfa\"",
     "03\x94\x4e"
     "04\x8c\x8e"
     "05\x93\xfa"},
    {"yy\"\x94\x4e\"mm\"\x8c\x8e\"dd\"\x93\xfa\" aaaa",
     "03\x94\x4e"
     "04\x8c\x8e"
     "05\x93\xfa \x93\x79\x97\x6a\x93\xfa"},
    {"hh:nn", "14:07"},
    {"hh:nn:ss", "14:07:09"},
    {"ampm h:n:s", "\x8c\xdf\x8c\xe3 2:7:9"},  // 午後
    {"ampm hh:nn:ss", "\x8c\xdf\x8c\xe3 02:07:09"},
    {"AM/PM h:n:s", "PM 2:7:9"},
    {"AM/PM hh:nn:ss", "PM 02:07:09"},
};

TEST(FormatDateTime, GivesTheEditorsBuiltInFormats) {
    static_assert(std::size(kEditorFormats) == 28);
    for (const auto& C : kEditorFormats) {
        SCOPED_TRACE(C.Format);
        EXPECT_EQ(FormatDateTime(C.Format, kSaturday), C.Expected);
    }
}

struct TTimeCase {
    const char* Format;
    TDateTime Value;
    const char* Expected;
};

TEST(FormatDateTime, ShowsTheHourOnTheTwelveHourClockOnlyBesideAnAmPmCode) {
    const TTimeCase Cases[] = {
        {"ampm h:n:s", kEarly, "\x8c\xdf\x91\x4f 12:5:9"},  // 午前 12
        {"hh:nn", kEarly, "00:05"},
        {"h:nn ampm", kSaturday, "2:07 \x8c\xdf\x8c\xe3"},  // the code after the hour counts too
        {"ampm h", EncodeDateTime(2003, 4, 5, 12), "\x8c\xdf\x8c\xe3 12"},
        {"AM/PM h", kEarly, "AM 12"},
        {"am/pm hh", kSaturday, "pm 02"},  // the letters as written
        {"h A/P", kSaturday, "2 P"},
        {"a/p h", EncodeDateTime(2003, 4, 5, 9), "a 9"},
        {"h aaa ampm", kSaturday,
         "14 \x93\x79 \x8c\xdf\x8c\xe3"},  // the first "a" after the hour is no am/pm code
        {"h 'am/pm' ampm", kSaturday, "2 am/pm \x8c\xdf\x8c\xe3"},  // quoted text is skipped
        {"h h ampm", kSaturday, "14 2 \x8c\xdf\x8c\xe3"},           // a further hour stops the look-ahead
        {"h 'ampm", kSaturday, "14 ampm"},                          // an unclosed quote hides the rest
        {"hhh", kEarly, "00"},
        {"HH:NN:SS", kSaturday, "14:07:09"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Format);
        EXPECT_EQ(FormatDateTime(C.Format, C.Value), C.Expected);
    }
}

TEST(FormatDateTime, ReadsCodesQuotesAndNestedFormats) {
    const TTimeCase Cases[] = {
        {"yyyymmddhhnnss", kSaturday, "20030405140709"},  // the tray tool's database names
        {"h:m", kSaturday, "14:7"},                       // m right after an hour is the minute
        {"hh mm", kSaturday, "14 07"},
        {"hh x m", kSaturday, "14 x 4"},       // a letter in between: the month again
        {"h:mmm", kSaturday, "14:4\x8c\x8e"},  // month names are never minutes
        {"mmmm", kSaturday, "4\x8c\x8e"},
        {"ddd dddd", kSaturday, "\x93\x79 \x93\x79\x97\x6a\x93\xfa"},
        {"ddddd", kSaturday, "2003/04/05"},
        {"dddddd", kSaturday,
         "2003\x94\x4e"
         "4\x8c\x8e"
         "5\x93\xfa"},  // 2003年4月5日
        {"t|tt", kSaturday, "14:07|14:07:09"},
        {"c", EncodeDateTime(2003, 4, 5), "2003/04/05"},  // midnight: the date alone
        {"c", EncodeDateTime(2003, 4, 5, 0, 0, 0, 500), "2003/04/05"},
        {"c", kEarly, "2003/04/05 0:05:09"},
        {"z|zz|zzz|zzzz", EncodeDateTime(2003, 4, 5, 0, 0, 0, 5), "5|05|005|005"},
        {"y|yy|yyy", EncodeDateTime(987, 1, 2), "87|87|0987"},
        {"'a\"b'\"c'd\"", kSaturday, "a\"bc'd"},
        {"\"yyyy", kSaturday, "yyyy"},
        {"aa", kSaturday, "aa"},
        {"bxq", kSaturday, "bxq"},
        // A two-byte character is itself, also when its trail byte is a
        // code letter (ド is 83 68, "h"; ク is 83 4E, "N").
        {"\x83\x68\x83\x4e", kSaturday, "\x83\x68\x83\x4e"},
        {"g e|ee", kSaturday, "\x95\xbd\x90\xac 15|15"},  // 平成15
        {"ge", EncodeDateTime(2019, 4, 30),
         "\x95\xbd\x90\xac"
         "31"},  // 平成31
        {"gee", EncodeDateTime(2019, 5, 1),
         "\x97\xdf\x98\x61"
         "01"},  // 令和01
        {"ge", EncodeDateTime(1989, 1, 7),
         "\x8f\xba\x98\x61"
         "64"},  // 昭和64
        {"ge", EncodeDateTime(1912, 7, 30),
         "\x91\xe5\x90\xb3"
         "1"},  // 大正1
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Format);
        EXPECT_EQ(FormatDateTime(C.Format, C.Value), C.Expected);
    }
}

TEST(FormatDateTime, CutsTheResultAfter256BytesWithoutHalvingACharacter) {
    EXPECT_EQ(FormatDateTime(std::string(300, 'x'), kSaturday), std::string(256, 'x'));
    std::string Years;
    for (int i = 0; i < 100; ++i) Years += "yyyy ";
    EXPECT_EQ(FormatDateTime(Years, kSaturday).substr(250), "2003 2");
    // 255 bytes, then a two-byte character that would end at byte 257.
    EXPECT_EQ(FormatDateTime(std::string(255, 'x') + "\x93\xfa", kSaturday), std::string(255, 'x'));
    EXPECT_EQ(FormatDateTime(std::string(254, 'x') + "\x93\xfa", kSaturday),
              std::string(254, 'x') + "\x93\xfa");
    EXPECT_EQ(FormatDateTime("", kSaturday), "");
}

TEST(FormatDateTime, RaisesForValuesItCannotShow) {
    EXPECT_THROW(FormatDateTime("ge", EncodeDateTime(1867, 12, 31)), EConvertError);
    TDateTime Bad = kSaturday;
    Bad.Month = 13;
    EXPECT_THROW(FormatDateTime("yyyy", Bad), EConvertError);
    // Without e or g an old date is fine.
    EXPECT_EQ(FormatDateTime("yyyy", EncodeDateTime(1600, 1, 1)), "1600");
}

TEST(EncodeDateTime, ChecksThePartsAndFindsTheDayOfTheWeek) {
    EXPECT_EQ(kSaturday.DayOfWeek, 7);
    EXPECT_EQ(EncodeDateTime(2004, 2, 29).DayOfWeek, 1);  // a Sunday in a leap year
    EXPECT_EQ(EncodeDateTime(2000, 3, 1).DayOfWeek, 4);
    const int Bad[][7] = {
        {2003, 2, 29, 0, 0, 0, 0}, {1900, 2, 29, 0, 0, 0, 0},   {2003, 0, 1, 0, 0, 0, 0},
        {2003, 4, 31, 0, 0, 0, 0}, {2003, 4, 5, 24, 0, 0, 0},   {2003, 4, 5, 0, 60, 0, 0},
        {2003, 4, 5, 0, 0, 60, 0}, {2003, 4, 5, 0, 0, 0, 1000}, {0, 1, 1, 0, 0, 0, 0},
    };
    for (const auto& B : Bad) {
        SCOPED_TRACE(std::to_string(B[0]) + "/" + std::to_string(B[1]) + "/" + std::to_string(B[2]));
        EXPECT_THROW(EncodeDateTime(B[0], B[1], B[2], B[3], B[4], B[5], B[6]), EConvertError);
    }
    // A value put together by hand: the formatter works the weekday out.
    TDateTime Hand{2003, 4, 5, 14, 7, 9, 0, 1};
    EXPECT_EQ(FormatDateTime("aaa", Hand), "\x93\x79");
}

}  // namespace
