// The programs that run the application's own rate road over HTTPS trust the test root as
// though the system's store held it, so that their loopback servers are trusted the way a
// real source is: through the default policy, with nothing in the code under test changed.
// Kept out of the client's own test program, whose tests check what the store alone decides.
#include "TestCertificates.h"

#include "http/SecurityPolicy.h"

#include <gtest/gtest.h>

namespace {

class TrustedTestRootEnvironment : public ::testing::Environment {
public:
    void SetUp() override { http::SecurityPolicy::setAdditionalSystemAnchors({httptest::certificate(QStringLiteral("root"))}); }
};

const auto *const trustedRootEnvironment = ::testing::AddGlobalTestEnvironment(new TrustedTestRootEnvironment);

} // namespace
