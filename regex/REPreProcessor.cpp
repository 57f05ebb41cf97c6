// The pattern pre-processor's passes: tokenize, then rebuild the pattern
// with each literal run outside brackets replaced through a dictionary
// lookup. Lookup is a plain linear search over dictionaries, groups and
// variants at every position of every run; the built-in dictionary is
// small enough that no index pays.
#include "regex/REPreProcessor.h"

TREPreProcessor::TREPreProcessor(const std::string& Pattern)
    : FScanner(std::make_unique<TREScanner>(Pattern)), FPattern(Pattern) {}

TREPreProcessor::~TREPreProcessor() = default;

void TREPreProcessor::SetPattern(const std::string& Pattern) {
    FPattern = Pattern;
    FScanner->SetPattern(Pattern);
}

void TREPreProcessor::Run() {
    Output = FPattern;
    if (!UseSynonymDic && !UseFuzzyCharDic) return;
    // Every run reads the pattern given to SetPattern from its first byte,
    // so a second Run without SetPattern gives the same Output instead of
    // rewriting an already rewritten text (or nothing, at the scanner's end).
    FScanner->SetPattern(FPattern);
    if (UseSynonymDic) {
        Rewrite(&TREPreProcessor::SynonymCallback);
        FScanner->SetPattern(Output);
    }
    if (UseFuzzyCharDic) Rewrite(&TREPreProcessor::FuzzyCallback);
}

void TREPreProcessor::Tokenize() {
    int32_t Start = FScanner->Position;
    ClearTokens();
    while (FScanner->GetToken() != retk_End) {
        TREPreToken T;
        T.Kind = FScanner->Token;
        T.Code = FScanner->Code;
        T.HiCode = FScanner->HiCode;
        T.StartPos = Start;
        T.EndPos = FScanner->Position;
        FTokenList.push_back(T);
        Start = T.EndPos;
    }
    // The closing record ends every literal run, so Rewrite needs no bound
    // check while it looks for a run's end.
    FTokenList.push_back(TREPreToken{});
}

std::string TREPreProcessor::TokenText(const TREPreToken& Token) const {
    if (Token.StartPos < 1 || Token.EndPos <= Token.StartPos) return std::string();
    return FScanner->Pattern.substr(static_cast<size_t>(Token.StartPos - 1),
                                    static_cast<size_t>(Token.EndPos - Token.StartPos));
}

void TREPreProcessor::Rewrite(TCallback Callback) {
    Output.clear();
    Tokenize();
    bool InClass = false;
    const int Count = static_cast<int>(FTokenList.size());
    int i = 0;
    while (i < Count) {
        const TREPreToken& T = FTokenList[static_cast<size_t>(i)];
        if (T.Kind == retk_LBra || T.Kind == retk_NegLBra) InClass = true;
        if (T.Kind == retk_RBra) InClass = false;
        if (T.Kind != retk_Char || InClass) {
            // Operators, ranges and everything inside brackets as written.
            Output += TokenText(T);
            ++i;
            continue;
        }
        int j = i + 1;
        while (FTokenList[static_cast<size_t>(j)].Kind == retk_Char) ++j;
        while (i < j) {
            const int r = (this->*Callback)(i, j);
            if (r != -1) {
                Output += GroupText;
                i = r;
            } else {
                Output += TokenText(FTokenList[static_cast<size_t>(i)]);
                ++i;
            }
        }
    }
}

int TREPreProcessor::MatchDictionaryList(int Index, int RunEnd, const TREDictionaryList& List) {
    for (const TREDictionary* Dic : List) {
        if (!Dic) continue;
        const int r = MatchDictionary(Index, RunEnd, *Dic);
        if (r != -1) return r;
    }
    return -1;
}

int TREPreProcessor::SynonymCallback(int Index, int RunEnd) {
    return MatchDictionaryList(Index, RunEnd, SynonymDicList);
}

int TREPreProcessor::FuzzyCallback(int Index, int RunEnd) {
    return MatchDictionaryList(Index, RunEnd, FuzzyCharDicList);
}

int TREPreProcessor::MatchDictionary(int Index, int RunEnd, const TREDictionary& Dictionary) {
    for (const auto& Group : Dictionary) {
        for (int v = 0; v < Group->Count(); ++v) {
            const int r = MatchSpellingAt(Index, RunEnd, (*Group)[v]);
            if (r == -1) continue;
            // The first hit wins, even where a later variant or group would
            // cover more of the run.
            std::string Alt(1, '(');
            for (int k = 0; k < Group->Count(); ++k) {
                if (k) Alt += '|';
                Alt += QuoteMeta((*Group)[k]);
            }
            Alt += ')';
            GroupText = std::move(Alt);
            return r;
        }
    }
    return -1;
}

int TREPreProcessor::MatchSpellingAt(int Index, int RunEnd, const std::string& Variant) const {
    if (Variant.empty()) return -1;
    int32_t Pos = 1;
    int k = Index;
    for (;;) {
        const uint16_t C = GetMBChar(Variant, Pos);
        if (C == 0) return k;
        if (k >= RunEnd || FTokenList[static_cast<size_t>(k)].Code != C) return -1;
        ++k;
    }
}
