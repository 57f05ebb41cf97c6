// The file-system edge: inside the programs file names are Shift-JIS
// byte strings; on disk they are the platform's UTF-8 names.
//
// Entry points: ToNativeFileName, FromNativeFileName. Covered by
// tests/platform/FileNameTest.cpp.
#pragma once

#include <string>

// The on-disk (UTF-8) form of a Shift-JIS file name. A byte the code page
// cannot decode is kept so that the name stays usable and comes back
// unchanged through FromNativeFileName.
std::string ToNativeFileName(const std::string& SjisName);

// The Shift-JIS form of an on-disk name; the inverse of ToNativeFileName.
std::string FromNativeFileName(const std::string& NativeName);
