#include "platform/SjisBuffer.h"

#include <cstring>

#include "platform/Windows.h"

size_t SjisFitLength(const std::string& Text, size_t Max) {
    size_t i = 0;
    while (i < Text.size()) {
        // A lead byte at the very end stands alone and counts as one byte.
        const size_t Step = (IsDBCSLeadByte(Text[i]) && i + 1 < Text.size()) ? 2 : 1;
        if (i + Step > Max) break;
        i += Step;
    }
    return i;
}

uint32_t CopySjisToBuffer(const std::string& Text, char* Buffer, uint32_t Size) {
    if (Buffer == nullptr || Size == 0) return 0;
    const size_t N = SjisFitLength(Text, Size - 1);
    std::memcpy(Buffer, Text.data(), N);
    Buffer[N] = '\0';
    return static_cast<uint32_t>(N + 1);
}
