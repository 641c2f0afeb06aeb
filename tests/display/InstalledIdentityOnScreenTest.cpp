// The built program on the real X server, as a desktop sees it: its main window carries the
// application's icon in _NET_WM_ICON (which a taskbar shows) and a WM_CLASS whose class is
// the desktop entry's StartupWMClass, so the desktop ties the window to the entry. The
// properties are read through an X connection of the test's own, as a window manager does.
#include "TestSupport.h"
#include "ProgramHome.h"
#include "XConnection.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// The icons of a _NET_WM_ICON value: width, height, then width × height ARGB pixels, repeated.
QList<QImage> iconsOf(const QByteArray &value)
{
    QList<QImage> icons;
    const auto *words = reinterpret_cast<const quint32 *>(value.constData());
    const qsizetype count = value.size() / 4;
    qsizetype at = 0;
    while (at + 2 <= count) {
        const quint32 width = words[at], height = words[at + 1];
        if (width == 0 || height == 0 || width > 1024 || height > 1024 || at + 2 + qsizetype(width) * height > count)
            return {}; // malformed
        QImage image(int(width), int(height), QImage::Format_ARGB32);
        for (quint32 y = 0; y < height; ++y)
            std::memcpy(image.scanLine(int(y)), words + at + 2 + y * width, width * 4);
        icons << image;
        at += 2 + qsizetype(width) * height;
    }
    return icons;
}

QString desktopEntryValue(const QString &key)
{
    QFile entry(QStringLiteral(":/app.quillmere.Quillmere.desktop"));
    if (!entry.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : entry.readAll().split('\n'))
        if (line.startsWith(key.toUtf8() + '='))
            return QString::fromUtf8(line.mid(key.size() + 1)).trimmed();
    return {};
}

} // namespace

TEST(InstalledIdentityOnScreen, TheMainWindowCarriesTheIconAndTheEntrysWindowClass)
{
    XConnection x;
    ASSERT_TRUE(x.isValid());
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QProcessEnvironment environment = programEnvironment(home.path());

    QProcess app;
    app.setProcessEnvironment(environment);
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start(QStringLiteral(QUILL_APP_EXECUTABLE), {});
    ASSERT_TRUE(app.waitForStarted(10000));

    const QList<xcb_window_t> windows = x.waitForShownWindowsOf(app);
    ASSERT_FALSE(windows.isEmpty()) << "no window of the program was shown: " << app.readAll().toStdString();
    ASSERT_EQ(windows.size(), 1) << "only the main window shows at start";

    const std::optional<QByteArray> wmClass = x.property(windows.first(), XCB_ATOM_WM_CLASS);
    ASSERT_TRUE(wmClass.has_value());
    const QList<QByteArray> names = wmClass->split('\0');
    ASSERT_GE(names.size(), 2);
    EXPECT_EQ(names[0].toStdString(), "quillmere") << "the instance is the program's name";
    const QString startupClass = desktopEntryValue(QStringLiteral("StartupWMClass"));
    EXPECT_FALSE(startupClass.isEmpty());
    EXPECT_EQ(QString::fromUtf8(names[1]).toStdString(), startupClass.toStdString());

    const std::optional<QByteArray> iconValue = x.property(windows.first(), x.atom("_NET_WM_ICON"));
    ASSERT_TRUE(iconValue.has_value()) << "the window has no icon for the taskbar";
    const QList<QImage> icons = iconsOf(*iconValue);
    ASSERT_FALSE(icons.isEmpty()) << "the icon property is malformed";
    const QImage largest =
        *std::max_element(icons.begin(), icons.end(), [](const QImage &a, const QImage &b) { return a.width() < b.width(); });
    EXPECT_GE(largest.width(), 64);
    // It is the application's own icon, not a stand-in.
    const QImage own = QIcon(QStringLiteral(":/icons/app.quillmere.Quillmere.svg")).pixmap(largest.size()).toImage();
    ASSERT_EQ(own.size(), largest.size());
    EXPECT_LT(testsupport::meanChannelDifference(largest, own), 3.0);
    EXPECT_TRUE(largest.save(testsupport::outputPath(QStringLiteral("window-icon.png"))));

    // The program quits on SIGTERM the way its own Quit does.
    app.terminate();
    ASSERT_TRUE(app.waitForFinished(30000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0) << app.readAll().toStdString();
}
