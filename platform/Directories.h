// Creating folders: ForceDirectories makes a path's missing folders.
//
// Entry point: ForceDirectories. Covered by tests/platform/RegistryTest.cpp
// (the registry file's folder) and tests/palmdesktop/PalmDesktopTest.cpp.
#pragma once

#include <string>

// Creates the folder Dir (Shift-JIS) and every missing folder above it;
// an existing folder is fine. Raises EFCreateError naming the folder that
// could not be made (also when a file stands in its place).
void ForceDirectories(const std::string& Dir);
