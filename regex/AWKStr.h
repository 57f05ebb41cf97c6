// TAWKStr: the pattern component the rest of the system uses: find the
// first match of a pattern in Shift-JIS text, or replace every match.
// This is the one header of the pattern matcher that other subsystems
// include.
//
//     TAWKStr AWK(nullptr);               // the empty pattern in force
//     AWK.SetRegExp("&#[0-9]+;");         // ERegExpParser if broken
//     int Pos, Len;
//     if (AWK.Match(Text, Pos, Len)) ...  // Pos 1-based, in bytes; 0: none
//     int N = AWK.GSub("&", Text);        // "&" in the replacement is the
//                                         // matched text, "\&" a literal &
//
// Matching is leftmost-longest; "^" is a line head (the text start and the
// position after an LF), "$" a line end (before a CR with mcls_CRLF, before
// an LF with mcls_LF, and the text end). Texts end at their first NUL byte
// for matching; GSub keeps any bytes after it unchanged.
//
// Replacement syntax: "&" the matched text; "\&" and "\\&" a literal "&";
// "\\" one backslash; \n \r \t \b, \x with 1-4 hexadecimal digits and 1-6
// octal digits their characters (an "&" made by an escape, such as \x26,
// stands for the matched text); any other escaped character itself.
//
// Failure: a broken pattern raises ERegExpParser from SetRegExp (the empty
// pattern is then in force and RegExp() reads empty); a broken replacement
// raises ERegExpParser from GSub with Text unchanged. Nothing is shown.
// Owns its compiled-pattern cache and pre-processor (TRegularExpression).
// Covered by tests/regex/AWKStrTest.cpp; speed in bench/regex/AWKStrBench.cpp.
#pragma once

#include <string>

#include "regex/REMatch.h"
#include "regex/REPreProcessor.h"
#include "regex/REScanner.h"
#include "regex/RegularExpression.h"

class TAWKStr : public TMatchCORE {
public:
    // A match routine of this component (MatchStd or MatchEX): takes a
    // NUL-terminated text, gives the match or two null positions.
    using TAWKMatchProc = void (TMatchCORE::*)(const char* Text, const char*& StartP, const char*& EndP);

    // The empty pattern in force, LineSeparator mcls_CRLF, both dictionary
    // switches off, FuzzyCharDic in the fuzzy-character list.
    explicit TAWKStr(TComponent* AOwner = nullptr);

    // The inherited assignment, then the match routine for the pattern now
    // in force: MatchEX when it has "^" or "$", MatchStd otherwise. When
    // the assignment raises, the routine is left as it was (the empty
    // pattern then in force matches alike under both).
    void SetRegExp(const std::string& Value) override;

    // Searches Text. With a match: Pos := its 1-based byte index, Len := its
    // length in bytes (0 for an empty match), returns Pos. Without: Pos and
    // Len 0, returns 0.
    int Match(const std::string& Text, int& Pos, int& Len);

    // Replaces every match in Text, left to right, by the expansion of Repl
    // and returns the number of replacements. After an empty match the
    // character there is kept and stepped over (a CR LF pair as one with
    // mcls_CRLF); no match is tried at the end once a match has taken the
    // last byte ("x*" with "R" turns "ab" into "RaRb"). Runs in time linear
    // in the text plus the result. Raises ERegExpParser for a broken Repl
    // (only once a match is found); Text is then unchanged.
    int GSub(const std::string& Repl, std::string& Text);

    bool GetUseFuzzyCharDic() const { return PreProcessor->UseFuzzyCharDic; }
    bool GetUseSynonymDic() const { return PreProcessor->UseSynonymDic; }
    // Store the switch and assign RegExp its own text again, so the pattern
    // in force is pre-processed anew (a cache hit when nothing changed).
    // Raises what that assignment raises.
    void SetUseFuzzyCharDic(bool Value);
    void SetUseSynonymDic(bool Value);

    // The text that replaces one match whose bytes are Matched. Raises
    // ERegExpParser for a broken Repl: 2 for a lone backslash at the end,
    // 3 and 4 for faulty numeric escapes, 1 for a lead byte at the end.
    static std::string BuildReplacement(const std::string& Repl, const std::string& Matched);
    // Src with each backslash escape replaced by its character. Raises as
    // BuildReplacement.
    static std::string ExpandEscapes(const std::string& Src);

    TAWKMatchProc MatchProc;

private:
    // The buffer of the text the last GSub replaced, kept to build the next
    // result in (its capacity is at most that of the largest text given).
    std::string FSpare;
};
