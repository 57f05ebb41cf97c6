// Character readers and scanner (being filled in).
#include "regex/REScanner.h"

TREChar GetMBChar(const std::string&, int32_t&) { return 0; }
bool IsTrailByteAt(const char*, const char*) { return false; }
void UngetMBChar(const std::string&, int32_t&) {}
TREChar ReadMBChar(const char*&) { return 0; }
std::string MBCharToStr(TREChar) { return {}; }
int HexDigitValue(TREChar) { return -1; }
int OctDigitValue(TREChar) { return -1; }
TREChar ParseEscape(const std::string&, int32_t&) { return 0; }
TREChar ParseHexEscape(const std::string&, int32_t&) { return 0; }
TREChar ParseOctEscape(const std::string&, int32_t&) { return 0; }
std::string QuoteMeta(const std::string& S) { return S; }
TREScanner::TREScanner(const std::string& APattern) : Pattern(APattern) {}
void TREScanner::SetPattern(const std::string& APattern) { Pattern = APattern; Position = 1; InClass = false; }
TRETokenKind TREScanner::GetToken() { return Token = retk_End; }
TRETokenKind TREScanner::GetTokenStd() { return retk_End; }
TRETokenKind TREScanner::GetTokenInClass() { return retk_End; }
