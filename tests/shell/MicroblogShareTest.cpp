// Posting to the microblog service: the text's encoding, where the picker puts the service,
// and which address a post opens for each way the service can be configured.
#include "TestSupport.h"

#include "shell/MicroblogShareController.h"
#include "widgets/SharingMenu.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// Each test gets its own temporary folder with its own preferences file, so one test's
// configuration cannot reach the next. Nothing is really opened: the opener given to the
// controller writes the address into m_opened and answers with m_opens, which lets a test play a
// desktop that refuses an address.
class MicroblogShare : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_preferences = std::make_unique<platform::Preferences>(m_folder.filePath(QStringLiteral("prefs.ini")));
        m_controller = std::make_unique<MicroblogShareController>(*m_preferences);
        m_controller->setUrlOpener([this](const QUrl &url) {
            // The encoded form keeps the percent escapes, so the tests compare the address as it
            // would be sent and not a decoded reading of it.
            m_opened << url.toEncoded().toStdString();
            return m_opens;
        });
    }
    void TearDown() override
    {
        // The client entries lie in the applications folder, outside m_folder, so the temporary
        // folder does not take them along. Left behind, an entry would count as an installed
        // client in a later test.
        for (const QString &path : m_entries)
            QFile::remove(path);
    }

    // All three keys are written on each call. Leaving out the client and the scheme therefore
    // clears what an earlier call in the same test had set.
    void configure(const QString &web, const QString &client = {}, const QString &scheme = {})
    {
        m_preferences->setValue(MicroblogShareController::WebAddressKey, web);
        m_preferences->setValue(MicroblogShareController::ClientIdentifierKey, client);
        m_preferences->setValue(MicroblogShareController::URLSchemeKey, scheme);
    }
    // A desktop client's entry in the user's applications folder.
    void installClient(const QString &id, const QByteArray &body)
    {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
        // A failed ASSERT here returns from this helper and not from the test, which goes on with
        // the failure recorded.
        ASSERT_TRUE(QDir().mkpath(folder));
        // The file's name is the identifier plus ".desktop", so the identifier passed to
        // configure() has to be the same text as the id given here.
        const QString path = QDir(folder).filePath(id + QStringLiteral(".desktop"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(body);
        m_entries << path;
    }
    // The titles carry their index, "Service 0", "Service 1" and so on, so a test can tell whether
    // the order was kept.
    static QList<SharingService> proposed(int count)
    {
        QList<SharingService> services;
        for (int i = 0; i < count; ++i)
            services << SharingService(QStringLiteral("Service %1").arg(i), QIcon(), nullptr, nullptr);
        return services;
    }

    QTemporaryDir m_folder;
    std::unique_ptr<platform::Preferences> m_preferences;
    // Built on a reference to m_preferences and declared after it, so that it is destroyed first.
    std::unique_ptr<MicroblogShareController> m_controller;
    QList<std::string> m_opened;
    QStringList m_entries;
    bool m_opens = true;
};

// The main group names the chirp scheme handler in its MimeType list. The entries that must not
// count as a client each differ from this one in a single respect that matters.
const QByteArray ClientEntry = "[Desktop Entry]\nType=Application\nName=Chirp\nExec=chirp %u\n"
                               "MimeType=text/plain;x-scheme-handler/chirp;\n";

} // namespace

TEST(MicroblogEncoding, EscapesEverythingButUnreservedCharactersAsUtf8)
{
    // Escaping works on UTF-8 bytes, not on characters: the single letter in the third case is the
    // two bytes C3 A9 and gives two escapes. A space becomes %20 and not a plus sign, and an empty
    // text stays empty.
    const std::pair<const char *, const char *> cases[] = {
        {"a b", "a%20b"},
        {"!*'();:@&=+$,/?%#[]", "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D"},
        {"\xC3\xA9", "%C3%A9"},
        {"", ""},
        {"Net worth \xF0\x9F\x92\xB6 up", "Net%20worth%20%F0%9F%92%B6%20up"},
        {"line\nnext", "line%0Anext"},
        {"keep-these._~ AZaz09", "keep-these._~%20AZaz09"},
        {"\"<>{}|\\^`", "%22%3C%3E%7B%7D%7C%5C%5E%60"},
    };
    for (const auto &[text, encoded] : cases)
        EXPECT_EQ(MicroblogShareController::encodeToPercentEscapeString(QString::fromUtf8(text)),
                  QString::fromLatin1(encoded))
            << text;
}

TEST_F(MicroblogShare, ThePickerPutsTheServiceFourthOrLast)
{
    configure(QStringLiteral("https://micro.example"));
    EXPECT_TRUE(m_controller->shareViaLocalApps());
    // The position is the smaller of the proposed count and 3: with two proposed the service comes
    // last at index 2, with five it takes index 3 and two proposed services follow it.
    const std::pair<int, int> cases[] = {{0, 0}, {2, 2}, {3, 3}, {5, 3}}; // proposed, position
    for (const auto &[count, position] : cases) {
        const QList<SharingService> services =
            m_controller->sharingServicesForItems({QStringLiteral("text")}, proposed(count));
        // Has to stop the test on a wrong size, because the next lines index the list at the
        // expected position.
        ASSERT_EQ(services.size(), count + 1) << count;
        EXPECT_EQ(services[position].title(), QStringLiteral("Microblog")) << count;
        EXPECT_FALSE(services[position].image().isNull());
        // Taking the service's own title out must leave exactly the proposed titles in their old
        // order, which shows that it was inserted and replaced nothing.
        QStringList others;
        for (int i = 0; i < services.size(); ++i)
            if (i != position)
                others << services[i].title();
        QStringList expected;
        for (const SharingService &service : proposed(count))
            expected << service.title();
        EXPECT_EQ(others, expected) << "the proposed services keep their order";
    }
}

TEST_F(MicroblogShare, WithoutAClientTheWebPageGetsTheEncodedText)
{
    configure(QStringLiteral("https://micro.example/"));
    // The picture between the two texts adds nothing to the post: the texts are joined by one line
    // break, seen as %0A in the address. Unescaped, the # would begin the address's fragment and
    // the & a further parameter. The slash ending the configured address is not doubled before
    // "intent".
    const QVariantList items{QString::fromUtf8("Net worth: 12 500 \xE2\x82\xAC"), QImage(4, 4, QImage::Format_RGB32),
                             QStringLiteral("#goals & more")};
    EXPECT_TRUE(m_controller->shareItems(items));
    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_EQ(m_opened.first(), "https://micro.example/intent/post?text="
                                "Net%20worth%3A%2012%20500%20%E2%82%AC%0A%23goals%20%26%20more");
}

TEST_F(MicroblogShare, WithNothingConfiguredNothingIsOfferedOrOpened)
{
    // None of these counts as a web address for the service: an empty one, two whose scheme is not
    // a web scheme, one that already carries a query, and plain words. The four proposed services
    // then come back without a fifth.
    for (const QString &web : {QString(), QStringLiteral("file:///etc/passwd"), QStringLiteral("javascript:alert(1)"),
                               QStringLiteral("https://micro.example/?q=1"), QStringLiteral("not a web address")}) {
        configure(web);
        EXPECT_FALSE(m_controller->isServiceOffered()) << web.toStdString();
        EXPECT_EQ(m_controller->sharingServicesForItems({QStringLiteral("text")}, proposed(4)).size(), 4);
        EXPECT_FALSE(m_controller->shareItems({QStringLiteral("text")}));
    }
    // Checked after the loop, so an address opened for one of the values above would still be
    // found here.
    EXPECT_TRUE(m_opened.isEmpty());
}

TEST_F(MicroblogShare, AnInstalledClientGetsThePostFirst)
{
    installClient(QStringLiteral("org.example.Chirp"), ClientEntry);
    configure(QStringLiteral("https://micro.example"), QStringLiteral("org.example.Chirp"), QStringLiteral("chirp"));
    EXPECT_TRUE(m_controller->shareItems({QStringLiteral("a b")}));
    ASSERT_EQ(m_opened.size(), 1);
    // takeFirst() also empties the list, so the next size check counts the following post alone.
    EXPECT_EQ(m_opened.takeFirst(), "chirp://post?text=a%20b");

    // With local apps switched off the same post goes to the web page, although the client is
    // still installed and configured.
    m_controller->setShareViaLocalApps(false);
    EXPECT_TRUE(m_controller->shareItems({QStringLiteral("a b")}));
    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_EQ(m_opened.takeFirst(), "https://micro.example/intent/post?text=a%20b");

    // A client that does not open falls back to the web page; with no web page, nothing.
    m_controller->setShareViaLocalApps(true);
    m_opens = false;
    EXPECT_FALSE(m_controller->shareItems({QStringLiteral("x")}));
    // Both addresses were tried, the client's first, and since the opener refused each of them
    // shareItems() reported failure.
    EXPECT_EQ(m_opened, (QList<std::string>{"chirp://post?text=x", "https://micro.example/intent/post?text=x"}));
    m_opened.clear();
    m_opens = true;
    configure(QString(), QStringLiteral("org.example.Chirp"), QStringLiteral("chirp"));
    EXPECT_TRUE(m_controller->isServiceOffered()) << "a client alone is enough";
}

TEST_F(MicroblogShare, AClientCountsOnlyWhenItsEntryHandlesTheScheme)
{
    // The valid client is installed too, so the cases that name it fail because of their scheme or
    // the way the identifier is written, not because its entry is absent.
    installClient(QStringLiteral("org.example.Chirp"), ClientEntry);
    installClient(QStringLiteral("org.example.Other"), "[Desktop Entry]\nName=Other\nMimeType=x-scheme-handler/other;\n");
    installClient(QStringLiteral("org.example.Hidden"),
                  "[Desktop Entry]\nName=Hidden\nHidden=true\nMimeType=x-scheme-handler/chirp;\n");
    // Here the scheme handler stands in the group of an action, not in the main group, and so does
    // not make the entry a client.
    installClient(QStringLiteral("org.example.Action"),
                  "[Desktop Entry]\nName=A\n[Desktop Action post]\nMimeType=x-scheme-handler/chirp;\n");
    struct Case {
        const char *client;
        const char *scheme;
    };
    // In turn: no such entry, another scheme, a hidden entry, a handler in an action's group, an
    // identifier that is a path to the valid entry, an empty scheme, a scheme with more than a
    // scheme's name in it, and an empty identifier.
    for (const Case &c : {Case{"org.example.Missing", "chirp"}, Case{"org.example.Other", "chirp"},
                          Case{"org.example.Hidden", "chirp"}, Case{"org.example.Action", "chirp"},
                          Case{"../applications/org.example.Chirp", "chirp"}, Case{"org.example.Chirp", ""},
                          Case{"org.example.Chirp", "chirp://evil"}, Case{"", "chirp"}}) {
        configure(QStringLiteral("https://micro.example"), QString::fromUtf8(c.client), QString::fromUtf8(c.scheme));
        // Asking for the apps alone shows the refusal itself; shareItems() then has to reach the
        // web page with a single address, without trying the client before it.
        EXPECT_FALSE(m_controller->shareWithApps(QStringLiteral("x"))) << c.client << " " << c.scheme;
        EXPECT_TRUE(m_controller->shareItems({QStringLiteral("x")}));
        ASSERT_EQ(m_opened.size(), 1);
        EXPECT_EQ(m_opened.takeFirst(), "https://micro.example/intent/post?text=x") << c.client;
    }
}

TEST_F(MicroblogShare, ChoosingTheServiceInTheShareMenuPosts)
{
    configure(QStringLiteral("https://micro.example"));
    const QVariantList items{QStringLiteral("My net worth grew 5%")};
    // The menu has no parent, so the unique_ptr is what deletes it, along with the actions looked
    // up below.
    std::unique_ptr<QMenu> menu(SharingMenu::menuForSharingItems(
        items, {}, nullptr, m_controller->sharingServicesForItems(items, SharingService::sharingServicesForItems(items))));
    ASSERT_NE(menu, nullptr);
    QAction *post = nullptr;
    for (QAction *action : menu->actions())
        if (action->text() == QStringLiteral("Microblog"))
            post = action;
    // Must stop the test when the entry is absent, as the next line uses the pointer.
    ASSERT_NE(post, nullptr);
    post->trigger();
    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_EQ(m_opened.first(), "https://micro.example/intent/post?text=My%20net%20worth%20grew%205%25");

    // A picture alone cannot be posted: the menu leaves the service out.
    const QVariantList picture{QImage(4, 4, QImage::Format_RGB32)};
    std::unique_ptr<QMenu> pictureMenu(SharingMenu::menuForSharingItems(
        picture, {}, nullptr, m_controller->sharingServicesForItems(picture, SharingService::sharingServicesForItems(picture))));
    // No menu at all is accepted as well, since the service is then not offered either.
    if (pictureMenu)
        for (QAction *action : pictureMenu->actions())
            EXPECT_NE(action->text(), QStringLiteral("Microblog"));
}
