// HistStrs: the one message of the recent-file list component, the string
// resource 32768 of the program's string table.
//
// Entry point: sHistNoTarget. Covered by tests/editor/HistMenuTest.cpp.
#pragma once

namespace Quillet {

inline constexpr int kHistNoTargetId = 32768;
// "ターゲットが指定されていません"
inline constexpr char sHistNoTarget[] =
    "\x83\x5E\x81\x5B\x83\x51\x83\x62\x83\x67\x82\xAA\x8E\x77\x92\xE8\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC"
    "\x82\xB9\x82\xF1";

}  // namespace Quillet
