// One Qt application object (TApp: QCoreApplication, or the platform's
// TApplication) for a whole test program, made before the first test and
// destroyed after the last:
//
//   [[maybe_unused]] auto* const kEnv = AddAppEnvironment<TApplication>("gui_tests");
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

template <class TApp>
class TAppEnvironment : public ::testing::Environment {
public:
    explicit TAppEnvironment(const char* Name) : FName(Name) {}
    void SetUp() override {
        FArgv[0] = FName.data();
        FApp = std::make_unique<TApp>(FArgc, FArgv);
    }
    void TearDown() override { FApp.reset(); }

private:
    std::string FName;
    int FArgc = 1;  // the application keeps a reference to it
    char* FArgv[2] = {nullptr, nullptr};
    std::unique_ptr<TApp> FApp;
};

template <class TApp>
::testing::Environment* AddAppEnvironment(const char* Name) {
    return ::testing::AddGlobalTestEnvironment(new TAppEnvironment<TApp>(Name));
}
