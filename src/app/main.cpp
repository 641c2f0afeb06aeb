#include "exchange/ExchangeRates.h"
#include "exchange/ReferenceRateDownload.h"
#include "platform/AppPaths.h"
#include "platform/NotificationCenter.h"
#include "platform/Preferences.h"
#include "platform/TerminationSignals.h"
#include "shell/AppDelegate.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    platform::AppPaths::configureApplication();
    // The desktop matches the window to its installed entry and icon by these.
    QGuiApplication::setDesktopFileName(QStringLiteral("app.quillmere.Quillmere"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/app.quillmere.Quillmere.svg")));
    // The session ending or kill asks the application to quit as its own Quit does.
    platform::TerminationSignals termination([] { QCoreApplication::quit(); });

    AppDelegate delegate;
    // Installed before launch, which starts the first download when the base currency
    // has rates.
    ReferenceRateDownload rateDownload(platform::Preferences::standard(), platform::NotificationCenter::defaultCenter(),
                                       ExchangeRates::shared());
    delegate.setExchangeRateDownload([&rateDownload] { rateDownload.start(); });
    delegate.start();
    termination.deliverOnceRunning();
    return app.exec();
}
