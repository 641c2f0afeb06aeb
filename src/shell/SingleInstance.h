#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QLocalServer>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// One data folder has one writer: every instance saves its whole archive, so a second one
// over the same file would silently drop what the other saved. The first start takes a lock
// file in the data folder and listens on a local socket named after that folder; a later
// start finds the lock taken and asks the running instance, through the socket, to bring
// its window to the front, then ends without reading or writing anything. The owner may
// not be listening yet (two starts at one instant), so the asking is retried for a while.
//
// The owner holds an exclusive lock on the lock file itself for as long as it runs, so a
// live owner is known by the file (its device and inode), whatever path, host name or bind
// mount led to it; the socket is named after the folder's own identity for the same reason.
// The file holds the process ID, host name and machine identity of its owner for the
// person: a lock nobody holds, taken on this machine, is taken over at once (also when it
// belongs to another account: the folder is the person's); one from another machine, or
// one that names nobody (empty, damaged, unreadable), is left to the person, and
// takeOver() opens the folder anyway. Where the lock cannot be removed (a read-only folder)
// the start goes on without one, as no other writer can exist there either.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        // This process holds the lock (or no lock can be made in this folder): it is the
        // data folder's one writer.
        Owner,
        // Another instance holds it and was asked to come to the front.
        Forwarded,
        // The lock is held, or something stands in its way, and no owner answered: this
        // process must open nothing for writing (inUseMessage() says why, offer() what the
        // person can do).
        InUse,
    };

    // What stands in the way after InUse.
    enum class Obstacle {
        None,
        // A lock taken on another machine (its identity differs), or on one that did not
        // say which it is.
        OtherMachine,
        // A lock file that names nobody: empty, damaged or unreadable.
        Unreadable,
        // A running process on this machine holds the lock and did not answer.
        LiveOwner,
        // Something other than a lock file (a folder) stands at its path.
        NotAFile,
        // The lock file could not be removed for a reason the person must see to.
        Unremovable,
    };
    // What the person may do about it.
    enum class Offer { OpenAnyway, TryAgain, QuitOnly };

    // What the lock file says of its owner.
    struct Holder {
        qint64 pid = 0;
        QString host;
        QByteArray machine;
        QDateTime since;
    };

    // How long a second start waits for the running instance to answer one request, and
    // how long it keeps asking an instance that is not listening yet.
    static constexpr int AnswerTimeoutMs = 3000;
    static constexpr int RetryForMs = 5000;

    // For the data folder `dataFolder`; nothing happens before claim().
    explicit SingleInstance(QString dataFolder, QObject *parent = nullptr);
    ~SingleInstance() override;

    Claim claim();
    // After InUse with Offer::OpenAnyway, at the person's word: removes the lock and takes
    // it (Owner, also where it cannot be removed in a read-only folder), or answers InUse
    // again when something new stands in the way (another start took it meanwhile).
    Claim takeOver();

    // Called on the main thread when a later start asks this owner to come to the front.
    void setActivationHandler(std::function<void()> handler) { m_onActivation = std::move(handler); }

    // The lock file and the socket of a data folder.
    static QString lockFilePath(const QString &dataFolder);
    static QString serverName(const QString &dataFolder);

    // Whether this process holds the lock file (false for an owner without one).
    bool holdsLockFile() const { return m_fd >= 0; }
    Obstacle obstacle() const { return m_obstacle; }
    Offer offer() const;
    // Who holds the lock file, as far as it says (nothing when it cannot be read).
    Holder holder() const;
    // What the start tells the person after InUse: the folder, the computer and the time
    // the lock was taken, or what stands in the way and what to remove.
    QString inUseTitle() const;
    QString inUseMessage() const;
    static QString inUseMessage(const QString &dataFolder, const Holder &holder);

    // The lock file's text for this process, and what a lock file's text says.
    static QByteArray lockText();
    static std::optional<Holder> parseLockText(const QByteArray &text);

private:
    enum class Found { Made, Exists, CannotMake };
    Found makeLock();
    // Looks at the lock file that stands in the way: InUse with no obstacle means "look
    // again" (it went, or was removed to be made anew).
    Claim examine();
    Claim ownWithoutLock();
    bool askOwnerToActivate() const;
    bool askOwnerToActivateOnce() const;
    void listen();
    void answer();

    QString m_dataFolder;
    int m_fd = -1;
    Obstacle m_obstacle = Obstacle::None;
    QString m_detail;
    Holder m_holder;
    int m_liveAsks = 0;
    // The person chose to open anyway: a lock nobody holds is removed whatever it names.
    bool m_takingOver = false;
    std::unique_ptr<QLocalServer> m_server;
    std::function<void()> m_onActivation;
};
