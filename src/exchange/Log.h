#pragma once

#include <QString>
#include <optional>

// The application's log. It records nothing: failures are reported to the user where
// they happen, never written to a log, and the rate service only needs somewhere to send
// its messages.
class Log {
public:
    static Log &shared();

    std::optional<QString> username() const { return m_username; }
    void setUsername(std::optional<QString> name) { m_username = std::move(name); }

    // Accepts a message and keeps nothing of it.
    void log(const QString &message) const;

private:
    Log() = default;
    std::optional<QString> m_username;
};
