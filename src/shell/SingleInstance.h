#pragma once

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
// its window to the front, then ends without reading or writing anything.
//
// The lock holds the process ID of its owner, and a lock whose process is gone (killed,
// crashed) is taken over, so that a crash never keeps the user out.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        // This process holds the lock: it is the data folder's one writer.
        Owner,
        // Another instance holds it and was asked to come to the front.
        Forwarded,
        // Another instance holds it but did not answer (or the lock could not be made):
        // this process must open nothing for writing.
        Unreachable,
    };

    // How long a second start waits for the running instance to answer.
    static constexpr int AnswerTimeoutMs = 3000;

    // For the data folder `dataFolder`; nothing happens before claim().
    explicit SingleInstance(QString dataFolder, QObject *parent = nullptr);
    ~SingleInstance() override;

    Claim claim();

    // Called on the main thread when a later start asks this owner to come to the front.
    void setActivationHandler(std::function<void()> handler) { m_onActivation = std::move(handler); }

    // The lock file and the socket of a data folder.
    static QString lockFilePath(const QString &dataFolder);
    static QString serverName(const QString &dataFolder);

    // What a start that may not open the data file tells the user.
    static QString alreadyRunningMessage();

private:
    bool askOwnerToActivate() const;
    void answer();

    QString m_dataFolder;
    QLockFile m_lock;
    std::unique_ptr<QLocalServer> m_server;
    std::function<void()> m_onActivation;
};
