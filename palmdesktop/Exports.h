// Helpers shared by the exported functions' bodies: hand a text to a C
// caller's buffer, and keep every exception inside the library.
#pragma once

#include <cstdint>
#include <string>

namespace PalmDesktop {

// Stores Text into Buffer of *Size bytes (see PalmDesktopApi.h); returns
// the bytes of text stored, NUL not counted. Buffer and Size are not null.
int32_t PutText(const std::string& Text, char* Buffer, int32_t* Size);

// Runs Body and answers its result, or Failure when it raises.
template <class F>
int32_t Guarded(int32_t Failure, F Body) noexcept {
    try {
        return Body();
    } catch (...) {
        return Failure;
    }
}

}  // namespace PalmDesktop
