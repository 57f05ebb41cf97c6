// The check the program tests make on every message box they record: what
// a user reads speaks Japanese. A text of ASCII alone is an English message
// (the C library's, a stream's, the run time's) that got through to a box.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

inline void ExpectJapaneseBoxText(const std::string& Text) {
    const bool Ascii =
        std::all_of(Text.begin(), Text.end(), [](char C) { return static_cast<unsigned char>(C) < 0x80; });
    EXPECT_FALSE(Ascii) << "a message box without Japanese: " << Text;
}
