// Trust decisions: first as a table over chains and verification errors (no sockets),
// then end to end against the HTTPS test server.
#include "HttpTestSupport.h"

#include "http/HTTPRequestOperation.h"
#include "http/SecurityPolicy.h"
#include "http/URLError.h"

#include <gtest/gtest.h>

using namespace http;
using httptest::certificate;

namespace {

// One row of the table. configure is run on a fresh policy, then chain and errors go straight into
// evaluateServerTrust. The errors are written by hand instead of coming from a handshake, so a row
// can pair a chain with whatever verification result it needs.
struct TrustCase {
    const char *name;
    std::function<void(SecurityPolicy &)> configure;
    QStringList chain;              // certificate files, leaf first
    QList<QSslError::SslError> errors; // what the system verification reported
    bool accepted;
};

// Re-encodes each named certificate as DER, the form setPinnedCertificates takes. Order and
// repeats are kept: {"localhost", "localhost"} gives two equal entries, which the duplicate pin
// rows depend on.
QList<QByteArray> ders(const QStringList &names)
{
    QList<QByteArray> list;
    for (const QString &name : names)
        list.append(certificate(name).toDer());
    return list;
}

// Returns a function that applies the pins instead of a finished policy, so the result can be
// stored in TrustCase::configure or called at once on an existing policy, as in
// pinned(...)(*policy). It touches only the three pinning settings, so anything else set on the
// policy before or after it still counts.
auto pinned(SecurityPolicy::PinningMode mode, QStringList names, bool wholeChain = true)
{
    // The copy capture matters: names is a parameter and the function is run after this call has
    // returned, so a reference would dangle.
    return [=](SecurityPolicy &policy) {
        policy.setSSLPinningMode(mode);
        policy.setPinnedCertificates(ders(names));
        policy.setValidatesCertificateChain(wholeChain);
    };
}

TEST(SecurityPolicyTable, DecidesEachChainAsExpected)
{
    // A row without settings still needs something callable, because an empty std::function throws
    // when it is called.
    const auto none = [](SecurityPolicy &) {};
    const auto allowInvalid = [](SecurityPolicy &p) { p.setAllowInvalidCertificates(true); };
    const auto noDomain = [](SecurityPolicy &p) { p.setValidatesDomainName(false); };
    // Neighbouring rows differ in one input, so read them in pairs. With localhost pinned and
    // localhost and root in the chain, the row fails while every certificate must be pinned, since
    // root is not, and passes with wholeChain false, where the leaf's match is enough. Likewise,
    // switching the domain check off excuses HostNameMismatch alone: add SelfSignedCertificate and
    // the chain is refused again.
    const QList<TrustCase> cases = {
        {"trusted chain", none, {"localhost"}, {}, true},
        {"self-signed refused", none, {"selfsigned"}, {QSslError::SelfSignedCertificate}, false},
        {"self-signed allowed", allowInvalid, {"selfsigned"}, {QSslError::SelfSignedCertificate}, true},
        {"other host refused by default", none, {"other.test"}, {QSslError::HostNameMismatch}, false},
        {"other host with domain check off", noDomain, {"other.test"}, {QSslError::HostNameMismatch}, true},
        {"domain check off still refuses a bad chain", noDomain, {"selfsigned"},
         {QSslError::HostNameMismatch, QSslError::SelfSignedCertificate}, false},
        {"pinned certificate", pinned(SecurityPolicy::Certificate, {"localhost"}), {"localhost"}, {}, true},
        {"another pinned certificate", pinned(SecurityPolicy::Certificate, {"other.test"}), {"localhost"}, {}, false},
        {"chain with an unpinned certificate", pinned(SecurityPolicy::Certificate, {"localhost"}),
         {"localhost", "root"}, {}, false},
        {"leaf pinned, chain not validated", pinned(SecurityPolicy::Certificate, {"localhost"}, false),
         {"localhost", "root"}, {}, true},
        {"pinning still applies to invalid chains",
         [](SecurityPolicy &p) { pinned(SecurityPolicy::Certificate, {"other.test"})(p); p.setAllowInvalidCertificates(true); },
         {"selfsigned"}, {QSslError::SelfSignedCertificate}, false},
        // In certificate mode the errors are those of the evaluation against the pins.
        {"pinned self-signed", pinned(SecurityPolicy::Certificate, {"selfsigned"}), {"selfsigned"}, {}, true},
        {"allowing invalid chains does not excuse one that leads to no pin",
         [](SecurityPolicy &p) { pinned(SecurityPolicy::Certificate, {"root"})(p); p.setAllowInvalidCertificates(true); },
         {"selfsigned"}, {QSslError::SelfSignedCertificate}, false},
        {"a pinned leaf needs no issuer", pinned(SecurityPolicy::Certificate, {"localhost"}, false), {"localhost"},
         {QSslError::UnableToGetLocalIssuerCertificate, QSslError::UnableToVerifyFirstCertificate}, true},
        {"a pinned leaf still expires", pinned(SecurityPolicy::Certificate, {"localhost"}, false), {"localhost"},
         {QSslError::UnableToGetLocalIssuerCertificate, QSslError::CertificateExpired}, false},
        {"an unpinned leaf needs its issuer", pinned(SecurityPolicy::Certificate, {"root"}, false), {"localhost"},
         {QSslError::UnableToGetLocalIssuerCertificate}, false},
        {"leaf key pinned", pinned(SecurityPolicy::PublicKey, {"localhost"}, false), {"localhost", "root"}, {}, true},
        {"every key pinned", pinned(SecurityPolicy::PublicKey, {"localhost", "root"}), {"localhost", "root"}, {}, true},
        {"a duplicate pin counts once", pinned(SecurityPolicy::PublicKey, {"localhost", "localhost"}),
         {"localhost", "root"}, {}, false},
        {"no pinned keys", pinned(SecurityPolicy::PublicKey, {}), {"localhost"}, {}, false},
    };
    // Each row gets its own policy, so settings made by one configure function cannot leak into
    // the next row.
    for (const TrustCase &c : cases) {
        SecurityPolicy policy;
        c.configure(policy);
        QList<QSslCertificate> chain;
        for (const QString &name : c.chain)
            chain.append(certificate(name));
        QList<QSslError> errors;
        // Every error is attached to the leaf. The rows that list errors have a chain of one
        // certificate, so there is no other it could belong to. value(0) gives a null certificate
        // for an empty chain, where at(0) would assert.
        for (QSslError::SslError e : c.errors)
            errors.append(QSslError(e, chain.value(0)));
        // EXPECT and not ASSERT, so one wrong row does not hide the rows after it. The name tells
        // which row failed.
        EXPECT_EQ(policy.evaluateServerTrust(chain, errors), c.accepted) << c.name;
    }
}

TEST(SecurityPolicyTable, DefaultsCheckHostNamesAndTrustTheSystemStore)
{
    const auto policy = SecurityPolicy::defaultPolicy();
    EXPECT_EQ(policy->SSLPinningMode(), SecurityPolicy::None);
    EXPECT_TRUE(policy->validatesDomainName());
    EXPECT_TRUE(policy->validatesCertificateChain());
    EXPECT_FALSE(policy->allowInvalidCertificates());
    EXPECT_FALSE(policy->anchorCertificates().isEmpty());
    // The test root must not be among the default anchors, or the end-to-end refusals and the
    // loader test below would prove nothing. This also relies on other tests leaving no additional
    // anchors behind, as those are set on the class and not on one policy.
    EXPECT_FALSE(policy->anchorCertificates().contains(certificate("root")));
    // Pinned certificates replace the anchors instead of joining them.
    SecurityPolicy pinning;
    pinned(SecurityPolicy::Certificate, {"root"})(pinning);
    // Comparing with a list of exactly one certificate shows that the system anchors are gone,
    // which a check with contains would miss.
    EXPECT_EQ(pinning.anchorCertificates(), QList<QSslCertificate>{certificate("root")});

    SecurityPolicy p;
    // The public keys are derived from the pinned certificates, even though no pinning mode is set
    // here. Two certificates with different keys give two keys, and setting an empty list removes
    // them again, so no key of an earlier pin stays behind.
    p.setPinnedCertificates(ders({"localhost", "root"}));
    EXPECT_EQ(p.pinnedPublicKeys().size(), 2);
    p.setPinnedCertificates({});
    EXPECT_TRUE(p.pinnedPublicKeys().isEmpty());
}

// Anchors given as a loader are read once, when a policy first asks, and a list set later
// replaces a loader not yet run.
TEST(SecurityPolicyTable, AdditionalAnchorsFromALoaderAreReadOnceWhenFirstAsked)
{
    int loads = 0;
    // The loader holds a reference to the local counter, so it must not stay installed once this
    // test has returned. The calls that follow replace it.
    SecurityPolicy::setAdditionalSystemAnchors([&loads] {
        ++loads;
        return QList<QSslCertificate>{certificate("root")};
    });
    // Installing the loader must not run it. The count may rise only when a policy needs its
    // anchors.
    EXPECT_EQ(loads, 0);
    const auto policy = SecurityPolicy::defaultPolicy();
    EXPECT_TRUE(policy->anchorCertificates().contains(certificate("root")));
    // Asking a second time is deliberate: the count checked next stays at 1 only if the result of
    // the first load was kept.
    EXPECT_TRUE(policy->anchorCertificates().contains(certificate("root")));
    EXPECT_EQ(loads, 1);

    SecurityPolicy::setAdditionalSystemAnchors([&loads] {
        ++loads;
        return QList<QSslCertificate>{certificate("other.test")};
    });
    // The empty list does two jobs. It replaces the second loader before anything has asked for
    // anchors, and it puts the shared setting back to having no additions for the tests that run
    // later.
    SecurityPolicy::setAdditionalSystemAnchors(QList<QSslCertificate>{});
    // The same policy object saw the root a moment ago, so its answer follows the current
    // additional anchors and is not a list fixed when the policy was made.
    EXPECT_FALSE(policy->anchorCertificates().contains(certificate("root")));
    EXPECT_FALSE(policy->anchorCertificates().contains(certificate("other.test")));
    // Still 1 from the first loader. Had the second one run, the count would be 2.
    EXPECT_EQ(loads, 1);
}

// Over TLS against the HTTPS test server: what was refused sends nothing.
class SecureRequestTest : public ::testing::Test {
protected:
    // Shared between get and the callbacks, so a callback that fires after the wait has given up
    // still writes to live memory. done tells a reported failure from an operation that never
    // finished, as success is false in both cases.
    struct Result {
        bool done = false;
        bool success = false;
        platform::Error error;
    };

    // Runs one request under the given policy and waits for its outcome. The result of the wait is
    // not returned: after a timeout done and success are both still false, so a test that expects
    // success fails on success alone, and one that expects a refusal has to check done too.
    std::shared_ptr<Result> get(TestHttpServer &server, const std::shared_ptr<SecurityPolicy> &policy)
    {
        server.route("/data", TestHttpServer::Response{200, "text/plain", "secret"});
        auto result = std::make_shared<Result>();
        auto operation = std::make_shared<HTTPRequestOperation>(URLRequest(server.url(QStringLiteral("/data"))));
        // Must come before start, because the trust decision is taken during the TLS handshake.
        operation->setSecurityPolicy(policy);
        operation->setCompletionBlockWithSuccess(
            [result](const auto &, const QVariant &) { result->done = result->success = true; },
            [result](const auto &, const platform::Error &error) {
                result->done = true;
                result->error = error;
            });
        operation->start();
        testsupport::waitUntil([&] { return result->done; }, 15000);
        return result;
    }

    // Makes the test root the only anchor, so that leaves it issued verify as they would against a
    // public authority. Pins applied afterwards with pinned take its place as anchors, so the
    // order is this first and then the pins.
    static std::shared_ptr<SecurityPolicy> testRootPolicy()
    {
        auto policy = SecurityPolicy::defaultPolicy();
        policy->setAnchorCertificates({certificate("root")});
        return policy;
    }

    // The empty request list is the point of this check: the refusal came during the handshake,
    // before any HTTP was sent. The server keeps its requests across connections, so pass one that
    // has not yet served an accepted request.
    static void expectRefused(const Result &result, const TestHttpServer &server)
    {
        EXPECT_TRUE(result.done);
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.error.domain, urlerror::Domain);
        EXPECT_EQ(result.error.code, urlerror::ServerCertificateUntrusted);
        EXPECT_TRUE(server.requests().isEmpty());
    }
};

TEST_F(SecureRequestTest, SelfSignedIsRefusedByDefaultAndAcceptedWhenAllowed)
{
    TestHttpServer server({certificate("selfsigned")}, httptest::key("selfsigned"));
    expectRefused(*get(server, SecurityPolicy::defaultPolicy()), server);

    auto lenient = SecurityPolicy::defaultPolicy();
    lenient->setAllowInvalidCertificates(true);
    const auto accepted = get(server, lenient);
    EXPECT_TRUE(accepted->success);
    // Counts over both calls to get: the refused one added nothing and the lenient one added a
    // single request. This is why the refusal is tested first.
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(SecureRequestTest, AnExpiredPinnedLeafIsRefusedAsExpired)
{
    TestHttpServer server({certificate("expired")}, httptest::key("expired"));
    auto policy = testRootPolicy();
    // Chain validation is off and the leaf itself is pinned, so a missing issuer is excused and
    // only the date is left to refuse it.
    pinned(SecurityPolicy::Certificate, {"expired"}, false)(*policy);
    const auto result = get(server, policy);
    EXPECT_TRUE(result->done);
    EXPECT_FALSE(result->success);
    // The date has its own code. A caller can tell a certificate that needs renewing from one that
    // was never trusted, and the description checked below must name the same cause.
    EXPECT_EQ(result->error.code, urlerror::ServerCertificateHasBadDate);
    EXPECT_TRUE(result->error.localizedDescription().contains(QLatin1String("expired")))
        << result->error.localizedDescription().toStdString();
    EXPECT_FALSE(result->error.localizedDescription().contains(QLatin1String("self-signed")));
    EXPECT_TRUE(server.requests().isEmpty());

    // A chain refused for its issuer alone still says so.
    TestHttpServer selfSigned({certificate("selfsigned")}, httptest::key("selfsigned"));
    const auto untrusted = get(selfSigned, testRootPolicy());
    EXPECT_EQ(untrusted->error.code, urlerror::ServerCertificateUntrusted);
    EXPECT_FALSE(untrusted->error.localizedDescription().isEmpty());
}

// The baseline for the refusals below: the same leaf and root pass without pins, so when a pinned
// policy refuses them the pins are the reason.
TEST_F(SecureRequestTest, ATrustedLeafIsAccepted)
{
    TestHttpServer server({certificate("localhost")}, httptest::key("localhost"));
    EXPECT_TRUE(get(server, testRootPolicy())->success);
}

TEST_F(SecureRequestTest, TheOtherHostsLeafIsRefusedUnlessTheDomainCheckIsOff)
{
    TestHttpServer server({certificate("other.test")}, httptest::key("other.test"));
    expectRefused(*get(server, testRootPolicy()), server);

    // Same server and same root, with only the domain check changed. Success here shows that the
    // leaf's chain was fine and that the name alone caused the refusal above.
    auto noDomain = testRootPolicy();
    noDomain->setValidatesDomainName(false);
    EXPECT_TRUE(get(server, noDomain)->success);
}

TEST_F(SecureRequestTest, PinnedCertificateIsAcceptedAndAnotherRefusedBeforeTheRequestIsSent)
{
    TestHttpServer server({certificate("localhost")}, httptest::key("localhost"));
    auto pinnedPolicy = testRootPolicy();
    pinned(SecurityPolicy::Certificate, {"localhost"})(*pinnedPolicy);
    EXPECT_TRUE(get(server, pinnedPolicy)->success);

    // A new server for each refusal, since the first one has already recorded a request and
    // expectRefused wants an empty list.
    TestHttpServer second({certificate("localhost")}, httptest::key("localhost"));
    auto wrongPin = testRootPolicy();
    pinned(SecurityPolicy::Certificate, {"other.test"})(*wrongPin);
    expectRefused(*get(second, wrongPin), second);

    TestHttpServer third({certificate("localhost")}, httptest::key("localhost"));
    auto wrongKey = testRootPolicy();
    pinned(SecurityPolicy::PublicKey, {"other.test"})(*wrongKey);
    expectRefused(*get(third, wrongKey), third);
}

} // namespace

namespace {

// Pinning over TLS: the pinned certificates are the only anchors, so what counts is the
// chain the handshake builds to them, not only the certificates the server sent.
TEST_F(SecureRequestTest, PinningDecidesByThePinnedAnchorsAlone)
{
    struct PinCase {
        const char *name;
        SecurityPolicy::PinningMode mode;
        QStringList pins;
        bool wholeChain;
        QStringList sent; // the server's chain, leaf first
        bool accepted;
    };
    // In the first row the server sends only its leaf, yet pinning the root is enough, because the
    // handshake completes the chain with the pinned anchor. In the duplicate rows two pins face
    // two certificates, but both pins match the leaf and root matches none, so comparing totals
    // would wrongly accept them.
    const QList<PinCase> cases = {
        {"root pinned and not sent, chain not validated", SecurityPolicy::Certificate, {"root"}, false, {"localhost"}, true},
        {"root pinned and sent, chain not validated", SecurityPolicy::Certificate, {"root"}, false, {"localhost", "root"}, true},
        {"leaf pinned, chain not validated", SecurityPolicy::Certificate, {"localhost"}, false, {"localhost"}, true},
        {"leaf pinned, root sent, chain not validated", SecurityPolicy::Certificate, {"localhost"}, false,
         {"localhost", "root"}, true},
        {"every certificate pinned", SecurityPolicy::Certificate, {"localhost", "root"}, true, {"localhost", "root"}, true},
        {"trusted chain, another certificate pinned", SecurityPolicy::Certificate, {"other.test"}, false, {"localhost"},
         false},
        {"trusted chain, another key pinned", SecurityPolicy::PublicKey, {"other.test"}, false, {"localhost"}, false},
        {"root pinned only, chain validated", SecurityPolicy::Certificate, {"root"}, true, {"localhost", "root"}, false},
        {"a duplicate certificate pin counts once", SecurityPolicy::Certificate, {"localhost", "localhost"}, true,
         {"localhost", "root"}, false},
        {"a duplicate key pin counts once", SecurityPolicy::PublicKey, {"localhost", "localhost"}, true,
         {"localhost", "root"}, false},
        {"self-signed pinned", SecurityPolicy::Certificate, {"selfsigned"}, true, {"selfsigned"}, true},
    };
    for (const PinCase &c : cases) {
        QList<QSslCertificate> chain;
        for (const QString &name : c.sent)
            chain.append(certificate(name));
        const QString leaf = c.sent.first();
        // The private key has to belong to the leaf, the first certificate sent, or the TLS
        // handshake cannot succeed whatever the policy says.
        TestHttpServer server(chain, httptest::key(leaf));
        // The test root stands for the system's store, so that "trusted" means what it
        // means for a real server.
        auto policy = testRootPolicy();
        pinned(c.mode, c.pins, c.wholeChain)(*policy);
        const auto result = get(server, policy);
        EXPECT_TRUE(result->done) << c.name;
        EXPECT_EQ(result->success, c.accepted) << c.name;
        if (!c.accepted)
            expectRefused(*result, server);
    }
}

} // namespace
