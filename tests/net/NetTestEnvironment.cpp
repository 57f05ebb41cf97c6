// One Qt application object for the whole net test program: sockets and
// the TLS server need it.
#include <QCoreApplication>

#include "tests/common/AppEnvironment.h"

namespace {
[[maybe_unused]] ::testing::Environment* const kNetEnvironment =
    AddAppEnvironment<QCoreApplication>("net_tests");
}  // namespace
