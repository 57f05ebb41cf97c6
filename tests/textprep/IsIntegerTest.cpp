// The 32-bit integer test, with the value it accepts.
#include <gtest/gtest.h>

#include <string>

#include "textprep/IsInteger.h"

using namespace std::string_literals;

namespace {

struct IntCase {
    std::string Text;
    bool Ok;
    int32_t Value;
};

// Leading blanks are allowed but no tab or trailing blank; a sign is taken only before decimal
// digits; hexadecimal, after $, x or 0x in either case, keeps the 32-bit pattern, so 0xFFFFFFFF is
// -1, while decimal must fit the signed range.
const IntCase kCases[] = {
    {"80", true, 80},
    {" 80", true, 80},
    {"   80", true, 80},
    {"+7", true, 7},
    {"-2147483648", true, INT32_MIN},
    {"2147483647", true, INT32_MAX},
    {"$50", true, 0x50},
    {"0x1F", true, 0x1F},
    {"x1f", true, 0x1F},
    {"X1F", true, 0x1F},
    {"0X1f", true, 0x1F},
    {"0xFFFFFFFF", true, -1},
    {"$80000000", true, INT32_MIN},
    {"$7FFFFFFF", true, INT32_MAX},
    {"$000000000001", true, 1},
    {"007", true, 7},
    {"-0", true, 0},
    {"000000000000000000002147483647", true, INT32_MAX},
    {"80 ", false, 0},
    {"", false, 0},
    {" ", false, 0},
    {"-", false, 0},
    {"+", false, 0},
    {"2147483648", false, 0},
    {"-2147483649", false, 0},
    {"99999999999999999999", false, 0},
    {"0x100000000", false, 0},
    {"-0x1F", false, 0},
    {"+$5", false, 0},
    {"1e3", false, 0},
    {"\t80", false, 0},
    {"8 0", false, 0},
    {"0x", false, 0},
    {"$", false, 0},
    {"0x1G", false, 0},
    {"--1", false, 0},
    {"8\x00"s, false, 0},
};

TEST(IsInteger, AcceptsExactly32BitDecimalAndHexadecimalTexts) {
    for (const auto& C : kCases) {
        SCOPED_TRACE("\"" + C.Text + "\"");
        // 12345 shows that a refused text leaves Value untouched; the one-argument form must agree
        // on acceptance.
        int32_t Value = 12345;
        EXPECT_EQ(IsInteger(C.Text, Value), C.Ok);
        EXPECT_EQ(Value, C.Ok ? C.Value : 12345);
        EXPECT_EQ(IsInteger(C.Text), C.Ok);
    }
}

}  // namespace
