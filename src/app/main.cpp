#include "platform/AppPaths.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    platform::AppPaths::configureApplication();
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quillmere"));
    window.resize(1200, 800);
    window.show();
    return app.exec();
}
