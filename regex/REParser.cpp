// Pattern parser (being filled in).
#include "regex/REParser.h"

TREParser::TREParser(const std::string& Pattern)
    : Tree(std::make_unique<TREParseTree>()), Scanner(std::make_unique<TREScanner>(Pattern)) {}
TREParser::~TREParser() = default;
void TREParser::Run() {}
TRENode* TREParser::Regex() { return nullptr; }
TRENode* TREParser::Term() { return nullptr; }
TRENode* TREParser::Factor() { return nullptr; }
TRENode* TREParser::Primary() { return nullptr; }
TRENode* TREParser::CharClass(TREParseTree&) { return nullptr; }
TRENode* TREParser::ClassItem(TREParseTree&) { return nullptr; }
TRENode* TREParser::NegCharClass() { return nullptr; }
void TREParser::SubtractRange(TREParseTree&, const TRECharRange&) {}
void TREParser::Fail(const char* Msg) { throw ERegExpParser(Msg, static_cast<uint16_t>(Scanner->Position)); }
