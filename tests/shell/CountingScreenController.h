#pragma once

#include "shell/ContentScreenController.h"

#include <QPointer>
#include <QWidget>
#include <QString>

// A screen for the sidebar tests: an empty view showing the screen's name, counting the shell's
// refresh calls, so that the sidebar's refresh rules are seen without building the real screens.
class CountingScreenController : public ContentScreenController {
    Q_OBJECT
public:
    explicit CountingScreenController(QString name, QObject *parent = nullptr);
    ~CountingScreenController() override;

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

private:
    QWidget *makeView() const;

    QString m_name;
    // Parented into the window once shown; QPointer notices when the window deleted it.
    QPointer<QWidget> m_view;
    int m_aboutToShowCount = 0;
    int m_didShowCount = 0;
    int m_swapInCount = 0;
};
