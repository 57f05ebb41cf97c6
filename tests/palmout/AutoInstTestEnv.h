// A private registry file and data folder for one test: QUILLET_REGISTRY
// and XDG_DATA_HOME point into a fresh temporary folder for the test's
// lifetime. CTest runs each case in a process of its own. Shared by the
// tests of the registry, the Palm Desktop stand-in and the bridge.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class TPalmEnv : public ::testing::Test {
protected:
    void SetUp() override {
        char Templ[] = "/tmp/palmenv-XXXXXX";
        ASSERT_NE(::mkdtemp(Templ), nullptr);
        Dir = Templ;
        RegistryFile = Dir + "/registry";
        ::setenv("QUILLET_REGISTRY", RegistryFile.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (Dir + "/data").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("QUILLET_REGISTRY");
        ::unsetenv("XDG_DATA_HOME");
        std::error_code Ignored;
        std::filesystem::remove_all(Dir, Ignored);
    }
    // Replaces the registry file (UTF-8 text, see platform/Registry.h).
    void SetRegistry(const std::string& Text) const { WriteFile(RegistryFile, Text); }
    static void WriteFile(const std::string& Name, const std::string& Bytes) {
        std::ofstream(Name, std::ios::binary) << Bytes;
    }
    static std::string ReadFile(const std::string& Name) {
        std::ifstream In(Name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(In), {});
    }
    std::string Dir;           // the temporary folder, without a last "/"
    std::string RegistryFile;  // Dir + "/registry"
};
