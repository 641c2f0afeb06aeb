#pragma once

#include <QObject>
#include <functional>

class QWidget;

// Brings a page of the window up to date with changed data when it is seen rather than at
// every change: a save would otherwise rebuild every hidden page on the main thread at
// once. A page the window is not showing only notes the change and makes its figures as it
// next shows, before its first paint; a page on view, or one that no shown window holds (a
// page on its own), is brought up to date at once.
class StaleUntilShown : public QObject {
public:
    StaleUntilShown(QWidget *page, std::function<void()> update);

    // The data changed: updates the page now, or notes it for its next showing.
    void changed();
    // Whether a change waits for the page to show.
    bool isStale() const { return m_stale; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_page;
    std::function<void()> m_update;
    bool m_stale = false;
};
