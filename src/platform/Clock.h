#pragma once

#include <QDateTime>

namespace platform {

// The time of day as the application sees it. Code whose behaviour depends on the date
// asks a Clock, so that tests can set the date.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }

    // The application's clock; tests may install their own (nullptr restores the system clock).
    static const Clock &current();
    static void setCurrent(const Clock *clock);
};

// A clock that stands still at a given moment, for tests.
class FixedClock : public Clock {
public:
    explicit FixedClock(QDateTime moment) : m_moment(std::move(moment)) {}
    QDateTime now() const override { return m_moment; }
    void setNow(QDateTime moment) { m_moment = std::move(moment); }

private:
    QDateTime m_moment;
};

} // namespace platform
