// Sharing and the mails to the maker: the issue report's diagnostics for given machine
// facts, the three mail URLs, the sharing menu and a mail that no program takes.
#include "ShellFixture.h"

#include "shell/DeviceInfo.h"
#include "shell/IssueMail.h"
#include "shell/MachineModelInfo.h"
#include "shell/MakerInfo.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QLocale>
#include <QMenu>
#include <QUrlQuery>

namespace {

// Builds facts for a machine with a single screen, so a test varies only what it checks. The size
// is in points, and pixels come from multiplying by the ratio: 2560x1440 at 2.0 is reported as
// 5120x2880. The memory is 16 * 1024^3 bytes, which the report must print as 16.0 GB.
DeviceFacts factsWith(QSizeF points, double ratio, QSizeF mm)
{
    DeviceFacts facts;
    facts.modelIdentifier = QStringLiteral("MacBookPro11,5");
    facts.physicalMemoryBytes = 17179869184.0;
    facts.prettyProductName = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    facts.productVersion = QStringLiteral("12");
    facts.kernelVersion = QStringLiteral("6.1.0-18-amd64");
    facts.screens << DeviceFacts::Screen{points, ratio, mm};
    return facts;
}

// Swaps the process-wide default locale for one scope. The member is initialised before the
// constructor body runs, so it holds the old default, and the destructor puts that back however
// the scope is left.
class LocaleScope {
public:
    explicit LocaleScope(const QLocale &locale) : m_saved(QLocale()) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(m_saved); }

private:
    QLocale m_saved;
};

TEST(IssueReportBody, DiagnosticsForGivenFactsInAnyLocale)
{
    // German writes a decimal comma, so a report formatted with the default locale would say "16,0
    // GB" and fail the RAM check below.
    for (const QLocale &locale : {QLocale(QLocale::English), QLocale(QLocale::German, QLocale::Germany)}) {
        LocaleScope scope(locale);
        const QString body = IssueMail::issueReportBody(factsWith({2560, 1440}, 2.0, {600, 340}));
        EXPECT_TRUE(body.startsWith(QStringLiteral("What I did:\n\n\n\n\nWhat happened:\n\n\n\n\nWhat I expected:\n\n\n\n\n"
                                                   "Diagnostics:\n-----------------------------------------------\n")))
            << body.toStdString();
        EXPECT_TRUE(body.contains(QStringLiteral("Debian GNU/Linux 12 (bookworm) 6.1.0-18-amd64\n")));
        EXPECT_TRUE(body.contains(QStringLiteral("SystemInfo: MacBookPro11,5\n")));
        EXPECT_TRUE(body.contains(QStringLiteral("RAM: 16.0 GB\n"))) << body.toStdString();
        // The size is the diagonal in inches: sqrt(600^2 + 340^2) is about 689.6 mm, and divided
        // by 25.4 that gives 27.15, shown as 27.
        EXPECT_TRUE(body.endsWith(QStringLiteral("Screen: 27 inch {5120, 2880} Retina screen\n"))) << body.toStdString();
    }
    // This diagonal is about 585.2 mm or 23.04 inches, and the report is expected to name no size
    // for it.
    const QString smaller = IssueMail::issueReportBody(factsWith({1920, 1080}, 1.0, {510, 287}));
    EXPECT_TRUE(smaller.endsWith(QStringLiteral("Screen: Unknown Size {1920, 1080} Non-retina screen\n")))
        << smaller.toStdString();
}

TEST(MachineModel, FamilyByFirstMatchingPrefixAndVersionFromTheIdentifier)
{
    // "MacBookPro11,5" and "MacBookAir7,2" also begin with "MacBook", so the longer prefixes have
    // to be tried first. Family and version are independent: "Macmini8,1" has no known family but
    // still yields 8 and 1, while the lone digit in "ThinkPad X1 Carbon" yields 0 and 0.
    const struct { const char *model; const char *family; int code; int major, minor; } cases[] = {
        {"MacBookPro11,5", "MacBookPro", 6, 11, 5}, {"MacBookAir7,2", "MacBookAir", 5, 7, 2},
        {"MacBook10,1", "MacBook", 4, 10, 1},       {"iMac19,1", "iMac", 1, 19, 1},
        {"MacPro6,1", "MacPro", 3, 6, 1},           {"Macmini8,1", "Unknown", 0, 8, 1},
        {"ThinkPad X1 Carbon", "Unknown", 0, 0, 0},
    };
    for (const auto &c : cases) {
        DeviceFacts facts = factsWith({1440, 900}, 1.0, {0, 0});
        facts.modelIdentifier = QString::fromLatin1(c.model);
        const MachineModelInfo model(facts);
        EXPECT_EQ(model.deviceVersionString(), QString::fromLatin1(c.family)) << c.model;
        EXPECT_EQ(model.deviceVersion(), c.code) << c.model;
        const DeviceInfo device(facts);
        EXPECT_EQ(device.deviceVersion().major, c.major) << c.model;
        EXPECT_EQ(device.deviceVersion().minor, c.minor) << c.model;
    }
}

TEST(MachineModel, ResolutionByTheLargestPixelRatioAndNoScreensCountAsNonRetina)
{
    DeviceFacts facts = factsWith({1440, 900}, 1.0, {0, 0});
    // The second screen has the higher ratio, so looking only at the first one would miss the
    // Retina result.
    facts.screens << DeviceFacts::Screen{{1920, 1080}, 2.0, {0, 0}};
    EXPECT_EQ(MachineModelInfo(facts).deviceScreenResolution(), MachineModelInfo::Retina);
    // The largest ratio is now 1.5, which counts neither as Retina nor as non-retina.
    facts.screens[1].pixelRatio = 1.5;
    EXPECT_EQ(MachineModelInfo(facts).deviceScreenResolution(), MachineModelInfo::UnknownResolution);
    facts.screens.clear();
    EXPECT_EQ(MachineModelInfo(facts).deviceScreenResolution(), MachineModelInfo::NonRetina);
}

TEST(DeviceInformation, DensityOfADisplayWithoutSizeIsZeroAndVersionsCompareInOrder)
{
    // A physical size of zero would make the density a division by zero; exactly 0.0 is expected
    // instead.
    EXPECT_EQ(DeviceInfo(factsWith({1440, 900}, 2.0, {0, 0})).displayInfo().pixelsPerInch, 0.0);
    const double ppi = DeviceInfo(factsWith({2560, 1440}, 2.0, {600, 340})).displayInfo().pixelsPerInch;
    // Density is the square root of pixel area over physical area, scaled from millimetres to
    // inches. The 4.0 is the ratio 2.0 squared, as both sides double; the result is about 216.
    EXPECT_NEAR(ppi, 25.4 * std::sqrt(4.0 * 2560 * 1440 / (600.0 * 340.0)), 1e-9);
    DeviceFacts facts = factsWith({1440, 900}, 1.0, {0, 0});
    facts.productVersion = QStringLiteral("12.4");
    const DeviceInfo device(facts);
    EXPECT_TRUE(device.isOperatingSystemAtLeastVersion(QStringLiteral("12")));
    // A missing part counts as zero, so 12.4 satisfies 12.4.0 but not 12.4.1.
    EXPECT_TRUE(device.isOperatingSystemAtLeastVersion(QStringLiteral("12.4.0")));
    EXPECT_FALSE(device.isOperatingSystemAtLeastVersion(QStringLiteral("12.4.1")));
    EXPECT_FALSE(device.isOperatingSystemAtLeastVersion(QStringLiteral("13")));
    EXPECT_EQ(DeviceInfo(factsWith({1440, 900}, 1.0, {0, 0})).allScreens(), QStringLiteral("1440x900 | "));
}

TEST(MachineModel, MinorVersionComparesAsANumber)
{
    // Minor version 9 against texts: "10" is greater as a number, though not as text.
    EXPECT_TRUE(MachineModelInfo::versionLessThan(QStringLiteral("10"), 9));
    // The number is the left operand: this asks whether 9 is greater than "10".
    EXPECT_FALSE(MachineModelInfo::versionGreaterThan(QStringLiteral("10"), 9));
    EXPECT_TRUE(MachineModelInfo::versionEqualTo(QStringLiteral("9"), 9));
    EXPECT_TRUE(MachineModelInfo::versionGreaterThanOrEqualTo(QStringLiteral("9"), 9));
    EXPECT_TRUE(MachineModelInfo::versionLessThanOrEqualTo(QStringLiteral("14"), 14));
    // As text "14" would sort before "8", so this passes only with a numeric comparison.
    EXPECT_TRUE(MachineModelInfo::versionGreaterThan(QStringLiteral("8"), 14));
}

// Catches the mail URLs the application hands to the desktop.
class MailCatcher : public QObject {
    Q_OBJECT
public:
    // Qt calls the handler by its name, so open has to stay a slot. The registration is global and
    // points at this object, hence the destructor must remove it.
    MailCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "open"); }
    ~MailCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("mailto")); }
    QList<QUrl> mails;
public slots:
    void open(const QUrl &url) { mails << url; }
};

// Full decoding turns %20 back into spaces, so the tests can compare plain text.
QString subjectOf(const QUrl &url)
{
    return QUrlQuery(url).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded);
}

using Sharing = ShellFixture;

TEST_F(Sharing, TheThreeMailsCarryTheirSubjectsAndRecipients)
{
    AppDelegate &delegate = launch();
    MailCatcher catcher;
    delegate.reportAnIssue();
    delegate.featureRequest();
    delegate.pickerFeatureRequest();
    // An assertion that ends the test here keeps the indexing below within the list.
    ASSERT_EQ(catcher.mails.size(), 3);
    const QString both = MakerInfo::supportAddresses().join(QLatin1Char(','));
    EXPECT_EQ(catcher.mails[0].path(), both);
    EXPECT_EQ(subjectOf(catcher.mails[0]), QStringLiteral("Issue Report: Quillmere 2 - 2.12"));
    EXPECT_TRUE(catcher.mails[0].toEncoded().contains("What%20I%20did:%0A%0A%0A%0A%0AWhat%20happened:"));
    // Only the start of the RAM line is checked, because its value depends on the machine running
    // the test.
    EXPECT_TRUE(catcher.mails[0].toEncoded().contains("%0ARAM:%20"));
    EXPECT_EQ(catcher.mails[1].path(), both);
    EXPECT_EQ(subjectOf(catcher.mails[1]), QStringLiteral("Quillmere - 2.12 for Linux - feature request"));
    // The third mail goes to the first support address alone, unlike the two before it.
    EXPECT_EQ(catcher.mails[2].path(), MakerInfo::supportAddresses().first());
    EXPECT_EQ(subjectOf(catcher.mails[2]), QStringLiteral("Quillmere 2.12 for Linux - feature request"));
}

TEST_F(Sharing, WithoutAVersionTheMailHasNoSubject)
{
    AppDelegate &delegate = launch();
    MailCatcher catcher;
    QCoreApplication::setApplicationVersion(QString());
    delegate.reportAnIssue();
    // The version is process-wide, so it is restored before the first assertion that could leave
    // the test early.
    QCoreApplication::setApplicationVersion(QStringLiteral("2.12"));
    ASSERT_EQ(catcher.mails.size(), 1);
    // The subject item has to be absent altogether, not present with an empty value.
    EXPECT_FALSE(QUrlQuery(catcher.mails[0]).hasQueryItem(QStringLiteral("subject")));
    EXPECT_FALSE(catcher.mails[0].toString().contains(QStringLiteral("null")));
}

TEST_F(Sharing, AMailNoProgramTakesShowsTheSupportAddresses)
{
    AppDelegate &delegate = launch();
    // An opener that returns false stands in for a desktop without a mail program.
    delegate.setUrlOpener([](const QUrl &) { return false; });
    delegate.featureRequest();
    const QString message = shownMessage(delegate);
    for (const QString &address : MakerInfo::supportAddresses())
        EXPECT_TRUE(message.contains(address)) << message.toStdString();
}

TEST_F(Sharing, TheShareButtonOffersThisDesktopsServicesThenTheMaker)
{
    AppDelegate &delegate = launch();
    MailCatcher catcher;
    delegate.titleBarButton(AppDelegate::TitleBarButton::Share)->click();
    QMenu *menu = delegate.shareMenu();
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction *action : menu->actions())
        if (!action->isSeparator())
            texts << action->text();
    EXPECT_EQ(texts, (QStringList{"Copy", "Email", "Report an Issue ...", "Feature request"}));
    // last() counts separators too, so the feature request has to remain the final entry.
    menu->actions().last()->trigger();
    ASSERT_EQ(catcher.mails.size(), 1);
    EXPECT_EQ(catcher.mails[0].path(), MakerInfo::supportAddresses().first());
    // Triggering an action from code does not close its menu, so it is closed here.
    menu->close();
}

} // namespace

#include "SharingAndReportTest.moc"
