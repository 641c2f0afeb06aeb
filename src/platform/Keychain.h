#pragma once

#include <QString>
#include <optional>

namespace platform {

// Generic password items of the desktop's keychain, found by service and account. The
// application talks to this interface only, so that tests can put an in-memory keychain
// in place of the user's real one.
// What a read found: the text, no item at all, or a keychain that could not be read (locked,
// missing, refusing). Callers that only want the text treat both failures alike; the
// launch tells the user when the keychain itself failed.
struct KeychainRead {
    enum class Status { Found, NotFound, Failed };
    Status status = Status::NotFound;
    QString text;
};

class Keychain {
public:
    virtual ~Keychain() = default;

    virtual KeychainRead read(const QString &service, const QString &account) = 0;
    // The stored text; an empty optional when there is no item or it could not be read.
    std::optional<QString> readPassword(const QString &service, const QString &account);
    // Stores `text` under service and account, replacing an older item; answers whether the
    // keychain accepted it.
    virtual bool writePassword(const QString &service, const QString &account, const QString &text) = 0;

    // The keychain the application uses: the desktop's own unless a test installed another
    // (nullptr restores the desktop's).
    static Keychain &shared();
    static void setShared(Keychain *keychain);

    // The service under which the application keeps its items: its display name.
    static QString applicationService();
};

} // namespace platform
