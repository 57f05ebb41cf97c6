// HTML to plain text for reading on a handheld: comments and tags go, an
// image becomes its alternative text in square brackets, five named
// entities and the decimal character references become bytes, every line is
// trimmed and runs of blank lines shrink to one. Nothing knows particular
// elements: line breaks come only from the line ends of the source.
//
// Entry points: HtmlToText, which works on the pattern component it is
// given (the editor passes its main window's AWKStr1), and the plain steps
// ReplaceImgTags, GetAltText, StripTags, CharRefCode. Everything runs in time
// linear in the text; the steps give the same bytes as rescanning the text
// from its start after every image tag and every reference would. Never
// fails on any input; raises only what the pump callback raises. Covered by
// tests/textprep/HtmlToTextTest.cpp (against a plain rescanning version)
// and bench/textprep/HtmlToTextBench.cpp.
//
// Texts are Shift-JIS byte strings. Two choices of ours: a 0 byte in the
// page is dropped at the start (it would end the pattern matching and the
// line split, cutting off the rest), and a reference whose code has the low
// byte 0 (&#0;, &#256;) is dropped for the same reason.
#pragma once

#include <functional>
#include <string>

class TAWKStr;

// Lets the application handle its pending messages during a long
// conversion. Called about once per 64 KiB of text each long step goes
// through, never from inside another call; an empty function does nothing.
using TPumpProc = std::function<void()>;

// The plain text of the HTML page S, ending with CR LF (an empty page gives
// CR LF alone). Assigns patterns to AWK and leaves the last one in force.
std::string HtmlToText(TAWKStr& AWK, const std::string& S, const TPumpProc& Pump = {});

// S with every image tag written "<img" (first pass) and then "<IMG"
// (second pass), up to its first ">", replaced by "[alt]" or by nothing when
// GetAltText gives nothing. A tag start with no ">" after it ends its pass
// and stays. Other capitalisations are left alone.
std::string ReplaceImgTags(const std::string& S, const TPumpProc& Pump = {});

// The text between alt=" (else ALT=") and the next double quote in Tag,
// without bytes 0x00-0x20 at both ends; empty without either or without
// the closing quote. A plain substring search: salt=" counts, alt = " not.
std::string GetAltText(const std::string& Tag);

// S without everything from each "<" up to its next ">" (both included); a
// "<" that is never closed removes the rest. A lone ">" stays.
std::string StripTags(const std::string& S, const TPumpProc& Pump = {});

// The number formed by the digits of the reference text Ref, in order,
// when it is an integer by IsInteger's rule; 32 (a blank) otherwise, such
// as for a number beyond 2147483647 or no digits at all.
int CharRefCode(const std::string& Ref);
