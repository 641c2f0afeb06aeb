#include "exchange/ExchangeRates.h"
#include "exchange/ReferenceRateDownload.h"
#include "model/NWData.h"
#include "platform/AppPaths.h"
#include "platform/NotificationCenter.h"
#include "platform/Preferences.h"
#include "platform/TerminationSignals.h"
#include "shell/AppDelegate.h"
#include "shell/FolderInUseBox.h"
#include "shell/SingleInstance.h"

#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <functional>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    platform::AppPaths::configureApplication();
    // The desktop matches the window to its installed entry and icon by these.
    QGuiApplication::setDesktopFileName(QStringLiteral("app.quillmere.Quillmere"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/app.quillmere.Quillmere.svg")));
    // The session ending or kill asks the application to quit as its own Quit does; before
    // the window, it ends whatever the start is asking.
    std::function<void()> onEndingSignal = [] { QCoreApplication::quit(); };
    platform::TerminationSignals termination([&onEndingSignal] { onEndingSignal(); });

    // Before anything reads the data file: a second start only brings the first forward.
    SingleInstance instance(platform::AppPaths::homeFolder());
    SingleInstance::Claim claim = instance.claim();
    if (claim == SingleInstance::Claim::Forwarded)
        return 0;
    while (claim == SingleInstance::Claim::InUse) {
        const SingleInstance::Offer offer = instance.offer();
        FolderInUseBox box(instance.inUseMessage(), offer, instance.inUseTitle());
        std::fprintf(stderr, "%s\n", qPrintable(box.message()));
        onEndingSignal = [&box] { box.quit(); };
        termination.deliverOnceRunning();
        const bool openAnyway = box.ask();
        onEndingSignal = [] { QCoreApplication::quit(); };
        if (!openAnyway)
            return 1;
        claim = offer == SingleInstance::Offer::OpenAnyway ? instance.takeOver() : instance.claim();
        if (claim == SingleInstance::Claim::Forwarded)
            return 0;
    }

    int status = 0;
    {
        AppDelegate delegate;
        instance.setActivationHandler([&delegate] { delegate.bringWindowToFront(); });
        // Installed before launch, which starts the first download when the base currency
        // has rates.
        ReferenceRateDownload rateDownload(platform::Preferences::standard(),
                                           platform::NotificationCenter::defaultCenter(), ExchangeRates::shared());
        delegate.setExchangeRateDownload([&rateDownload] { rateDownload.start(); });
        delegate.start();
        termination.deliverOnceRunning();
        status = app.exec();
        instance.setActivationHandler({});
    }
    // The window's teardown may still queue a write; an ending signal that comes meanwhile
    // is still answered by the handlers above, so the file gets every save before the end.
    NWData::shared().waitForPendingSaves();
    return status;
}
