// Random pages through HtmlToText and its plain steps: nothing may crash,
// hang or read outside the text, and the result always ends with CR LF.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "regex/AWKStr.h"
#include "textprep/HtmlToText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static TAWKStr AWK;
    const std::string Page(reinterpret_cast<const char*>(Data), Size);
    const std::string Text = HtmlToText(AWK, Page);
    if (Text.size() < 2 || Text.compare(Text.size() - 2, 2, "\r\n") != 0) std::abort();
    (void)GetAltText(Page);
    (void)CharRefCode(Page);
    return 0;
}
