// The texts of the matcher's benchmarks, shared by ours and the peers'
// (RE2, PCRE2): 16 MiB of Shift-JIS prose, and runs of one letter.
#pragma once

#include <map>
#include <random>
#include <string>

#include "platform/Windows.h"

namespace REBenchTexts {

constexpr size_t kTextSize = 16u << 20;

// Shift-JIS phrases: 本を読む 図書館 静かな 午後 窓の外 雨が降っている 彼女
// 手紙 書いた 駅前 小さな店 コーヒー 飲んだ 今日 私 ソフト (trail byte 0x5C);
// one phrase in ten is one of the ten words of the alternation below.
inline const char* const kPhrases[] = {
    "\x96\x7B\x82\xF0\x93\xC7\x82\xDE",
    "\x90\x7D\x8F\x91\x8A\xD9",
    "\x90\xC3\x82\xA9\x82\xC8",
    "\x8C\xDF\x8C\xE3",
    "\x91\x8B\x82\xCC\x8A\x4F",
    "\x89\x4A\x82\xAA\x8D\x7E\x82\xC1\x82\xC4\x82\xA2\x82\xE9",
    "\x94\xDE\x8F\x97",
    "\x8E\xE8\x8E\x86",
    "\x8F\x91\x82\xA2\x82\xBD",
    "\x89\x77\x91\x4F",
    "\x8F\xAC\x82\xB3\x82\xC8\x93\x58",
    "\x83\x52\x81\x5B\x83\x71\x81\x5B",
    "\x88\xF9\x82\xF1\x82\xBE",
    "\x8D\xA1\x93\xFA",
    "\x8E\x84",
    "\x83\x5C\x83\x74\x83\x67",
};
// 日本 東京 研究 電車 学校 天気 時間 仕事 言葉 世界
inline const char* const kWords[] = {
    "\x93\xFA\x96\x7B", "\x93\x8C\x8B\x9E", "\x8C\xA4\x8B\x86", "\x93\x64\x8E\xD4", "\x8A\x77\x8D\x5A",
    "\x93\x56\x8B\x43", "\x8E\x9E\x8A\xD4", "\x8E\x64\x8E\x96", "\x8C\xBE\x97\x74", "\x90\xA2\x8A\x45",
};
// The same words as one alternation, the pattern of the "ten words"
// benchmarks (ours and the peers').
inline const char* const kTenWordsPattern =
    "\x93\xFA\x96\x7B|\x93\x8C\x8B\x9E|\x8C\xA4\x8B\x86|\x93\x64\x8E\xD4|\x8A\x77\x8D\x5A|"
    "\x93\x56\x8B\x43|\x8E\x9E\x8A\xD4|\x8E\x64\x8E\x96|\x8C\xBE\x97\x74|\x90\xA2\x8A\x45";
// の は を が に
inline const char* const kParticles[] = {"\x82\xCC", "\x82\xCD", "\x82\xF0", "\x82\xAA", "\x82\xC9"};
inline const char* const kEntities[] = {"&lt;", "&gt;", "&amp;", "&#12354;", "&quot;", "&#9;"};

inline std::string MakeProse() {
    std::mt19937 Rng(1215);
    auto Pick = [&](size_t N) { return static_cast<size_t>(Rng() % N); };
    std::string T;
    T.reserve(kTextSize + 512);
    while (T.size() < kTextSize) {
        if (Pick(30) == 0) T += "# ";
        const size_t Phrases = 3 + Pick(6);
        for (size_t I = 0; I < Phrases; ++I) {
            T += Pick(10) == 0 ? kWords[Pick(std::size(kWords))] : kPhrases[Pick(std::size(kPhrases))];
            T += kParticles[Pick(std::size(kParticles))];
            if (Pick(4) == 0) T += "\x81\x41";  // 、
            if (Pick(25) == 0) T += kEntities[Pick(std::size(kEntities))];
            if (Pick(30) == 0) T += std::to_string(Pick(3000));
        }
        T += "\x81\x42";  // 。
        switch (Pick(8)) {
            case 0:
                T += " ";
                break;
            case 1:
                T += "\x81\x40";
                break;  // full-width blank
            case 2:
                T += " \t";
                break;
            default:
                break;
        }
        T += "\r\n";
        if (Pick(10) == 0) T += "\r\n";
    }
    T.resize(kTextSize);
    while (!T.empty() && IsDBCSLeadByte(T.back()))  // keep whole characters
        T.pop_back();
    return T;
}

inline const std::string& Prose() {
    static const std::string T = MakeProse();
    return T;
}

// Size bytes of C (made once per size and letter).
inline const std::string& RunOf(char C, size_t Size) {
    static std::map<std::pair<char, size_t>, std::string> Texts;
    auto [It, Fresh] = Texts.try_emplace({C, Size});
    if (Fresh) It->second.assign(Size, C);
    return It->second;
}
inline const std::string& RunOfA(size_t Size) {
    return RunOf('a', Size);
}

}  // namespace REBenchTexts
