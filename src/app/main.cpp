#include "platform/AppPaths.h"
#include "shell/AppDelegate.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    platform::AppPaths::configureApplication();
    QGuiApplication::setDesktopFileName(QStringLiteral("quillmere"));

    AppDelegate delegate;
    delegate.start();
    return app.exec();
}
