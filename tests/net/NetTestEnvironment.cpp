// One Qt application object for the whole net test program: sockets and
// the network access manager need it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>

namespace {

class TNetEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int Argc = 1;
        static char Name[] = "net_tests";
        static char* Argv[] = {Name, nullptr};
        FApp = std::make_unique<QCoreApplication>(Argc, Argv);
    }
    void TearDown() override { FApp.reset(); }

private:
    std::unique_ptr<QCoreApplication> FApp;
};

[[maybe_unused]] ::testing::Environment* const kNetEnvironment =
    ::testing::AddGlobalTestEnvironment(new TNetEnvironment);

}  // namespace
