#include "exchange/ExchangeRates.h"
#include "exchange/ReferenceRateDownload.h"
#include "platform/AppPaths.h"
#include "platform/NotificationCenter.h"
#include "platform/Preferences.h"
#include "shell/AppDelegate.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    platform::AppPaths::configureApplication();
    QGuiApplication::setDesktopFileName(QStringLiteral("quillmere"));

    AppDelegate delegate;
    // Installed before launch, which starts the first download when the base currency
    // has rates.
    ReferenceRateDownload rateDownload(platform::Preferences::standard(), platform::NotificationCenter::defaultCenter(),
                                       ExchangeRates::shared());
    delegate.setExchangeRateDownload([&rateDownload] { rateDownload.start(); });
    delegate.start();
    return app.exec();
}
