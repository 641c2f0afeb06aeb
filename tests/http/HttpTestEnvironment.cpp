// Every test of this program talks to its own server on 127.0.0.1: no proxy, whatever the
// environment of the machine says.
#include <QNetworkProxy>
#include <gtest/gtest.h>

namespace {

class NoProxyEnvironment : public ::testing::Environment {
public:
    void SetUp() override { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); }
};

const auto *const environment = ::testing::AddGlobalTestEnvironment(new NoProxyEnvironment);

} // namespace
