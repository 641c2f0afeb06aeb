#pragma once

#include <QString>
#include <functional>

class QObject;

namespace platform {

// What a read found: the text, no item at all, or why the keychain gave nothing back. A
// keychain that does not answer in time counts as NoAnswer.
struct KeychainRead {
    enum class Status {
        Found,
        NotFound,
        // Locked, or the user or the service refused the access.
        Locked,
        // No keychain service on this desktop.
        Unavailable,
        Failed,
        NoAnswer
    };
    Status status = Status::NotFound;
    QString text;
    // The keychain's own words on a failure, when it gave any.
    QString detail;

    bool found() const { return status == Status::Found; }
};

// Generic password items of the desktop's keychain, found by service and account. The
// application talks to this interface only, so that tests can put an in-memory keychain
// in place of the user's real one.
//
// Nothing here waits: a desktop keychain may first ask the user to unlock it, or hang, and
// the window must answer meanwhile. Every answer comes later, on the main thread, through
// the caller's function, and never once `context` is gone.
class Keychain {
public:
    using ReadDone = std::function<void(const KeychainRead &)>;
    using WriteDone = std::function<void(bool accepted)>;

    static constexpr int DefaultReadTimeoutMs = 20000;

    virtual ~Keychain() = default;

    // Reads an item; `done` runs once, with the keychain's answer or, when none came within
    // readTimeoutMs(), with NoAnswer (a later answer is then dropped).
    void read(const QString &service, const QString &account, QObject *context, ReadDone done);
    // Stores `text` under service and account, replacing an older item; `done` hears
    // whether the keychain accepted it. A write is not timed out: what it did must be known.
    void writePassword(const QString &service, const QString &account, const QString &text, QObject *context,
                       WriteDone done);

    int readTimeoutMs() const { return m_readTimeoutMs; }
    void setReadTimeoutMs(int ms) { m_readTimeoutMs = ms; }

    // The keychain the application uses: the desktop's own unless a test installed another
    // (nullptr restores the desktop's).
    static Keychain &shared();
    static void setShared(Keychain *keychain);

    // The service under which the application keeps its items: its display name.
    static QString applicationService();

protected:
    // The backend's part: start the job and call `answer` once it ends (at any later time,
    // on the main thread, or at once), or never when the keychain never answers.
    virtual void startRead(const QString &service, const QString &account, ReadDone answer) = 0;
    virtual void startWrite(const QString &service, const QString &account, const QString &text,
                            WriteDone answer) = 0;

private:
    int m_readTimeoutMs = DefaultReadTimeoutMs;
};

} // namespace platform
