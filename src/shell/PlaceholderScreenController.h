#pragma once

#include "shell/ContentScreenController.h"

#include <QPointer>
#include <QWidget>
#include <QString>

// Stands in for a screen that has not been built yet: an empty view showing the screen's
// name. It counts the shell's refresh calls, so that the sidebar's refresh rules can be
// seen working before the real screens arrive.
class PlaceholderScreenController : public ContentScreenController {
    Q_OBJECT
public:
    explicit PlaceholderScreenController(QString name, QObject *parent = nullptr);
    ~PlaceholderScreenController() override;

    QWidget *view() override;
    void aboutToShow() override { ++m_aboutToShowCount; }
    void didShow(bool swappedIn) override
    {
        ++m_didShowCount;
        if (swappedIn)
            ++m_swapInCount;
    }

    const QString &name() const { return m_name; }
    int aboutToShowCount() const { return m_aboutToShowCount; }
    int didShowCount() const { return m_didShowCount; }
    int swapInCount() const { return m_swapInCount; }

    // An empty view with `name` in its middle; used for the dashboard's unbuilt panes too.
    static QWidget *makePlaceholderView(const QString &name, QWidget *parent = nullptr);

private:
    QString m_name;
    // Parented into the window once shown; QPointer notices when the window deleted it.
    QPointer<QWidget> m_view;
    int m_aboutToShowCount = 0;
    int m_didShowCount = 0;
    int m_swapInCount = 0;
};
