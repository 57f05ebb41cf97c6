// Copying Shift-JIS text into fixed-size C buffers, as the registry and the
// Palm Desktop's C functions hand texts over.
//
// Entry points: SjisFitLength, CopySjisToBuffer. Pure functions. Covered by
// tests/platform/RegistryTest.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The longest prefix of Text, at most Max bytes, that does not end inside
// a two-byte character (a lead byte is never kept without its trail byte).
size_t SjisFitLength(const std::string& Text, size_t Max);

// Stores Text, cut with SjisFitLength to Size - 1 bytes, and a NUL into
// Buffer, writing nothing beyond Size bytes. Returns the bytes stored, NUL
// included: 0 when Size is 0 (nothing is written) or Buffer is null.
uint32_t CopySjisToBuffer(const std::string& Text, char* Buffer, uint32_t Size);
