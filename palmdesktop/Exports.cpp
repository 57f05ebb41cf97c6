/*
 * Copies text into a C caller's buffer, then reports the whole text's size, NUL included.
 */
#include "palmdesktop/Exports.h"

#include "platform/SjisBuffer.h"

namespace PalmDesktop {

int32_t PutText(const std::string& Text, char* Buffer, int32_t* Size) {
    // Negative sizes mean no room.
    const uint32_t Room = *Size > 0 ? static_cast<uint32_t>(*Size) : 0;
    const uint32_t Stored = CopySjisToBuffer(Text, Buffer, Room);
    *Size = static_cast<int32_t>(Text.size() + 1);
    return Stored > 0 ? static_cast<int32_t>(Stored - 1) : 0;
}

}  // namespace PalmDesktop
