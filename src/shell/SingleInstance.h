#pragma once

#include <QDateTime>
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

// One data folder has one writer: every instance saves its whole archive, so a second one
// over the same file would silently drop what the other saved. The first start takes a lock
// file in the data folder and listens on a local socket named after that folder; a later
// start finds the lock taken and asks the running instance, through the socket, to bring
// its window to the front, then ends without reading or writing anything. The owner may
// not be listening yet (two starts at one instant), so the asking is retried for a while.
//
// The lock holds the process ID and host of its owner, and a lock whose process is gone
// (killed, crashed) on this host is taken over, so that a crash never keeps the user out.
// A lock this process cannot prove alive (taken on another host, as in a data folder
// restored from a backup or shared between machines, or an owner that does not answer) is
// left to the person: the folder is in use, and takeOver() opens it anyway.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        // This process holds the lock: it is the data folder's one writer.
        Owner,
        // Another instance holds it and was asked to come to the front.
        Forwarded,
        // The lock is held, and no owner answered: this process must open nothing for
        // writing unless the person takes the folder over (inUseMessage() says why).
        InUse,
    };

    // What the lock file says of its owner.
    struct Holder {
        qint64 pid = 0;
        QString host;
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
    // After InUse, at the person's word: removes the lock and takes it (Owner), or answers
    // InUse again when another start took it meanwhile.
    Claim takeOver();

    // Called on the main thread when a later start asks this owner to come to the front.
    void setActivationHandler(std::function<void()> handler) { m_onActivation = std::move(handler); }

    // The lock file and the socket of a data folder.
    static QString lockFilePath(const QString &dataFolder);
    static QString serverName(const QString &dataFolder);

    // Who holds the lock file, as far as it says (nothing when it cannot be read).
    Holder holder() const;
    // What the start tells the person after InUse: the folder, the host and the time the
    // lock was taken, and what Open Anyway does.
    QString inUseMessage() const;
    static QString inUseMessage(const QString &dataFolder, const Holder &holder);

private:
    bool askOwnerToActivate() const;
    bool askOwnerToActivateOnce() const;
    void listen();
    void answer();

    QString m_dataFolder;
    QLockFile m_lock;
    std::unique_ptr<QLocalServer> m_server;
    std::function<void()> m_onActivation;
};
