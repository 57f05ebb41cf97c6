#include "platform/FileName.h"

#include "platform/CP932.h"

std::string ToNativeFileName(const std::string& SjisName) { return SjisToUtf8(SjisName); }

std::string FromNativeFileName(const std::string& NativeName) { return Utf8ToSjis(NativeName); }
