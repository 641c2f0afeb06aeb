#pragma once

#include <QString>

namespace http {

// A user name and password offered to a server that asks for them.
struct URLCredential {
    QString user;
    QString password;

    bool isNull() const { return user.isEmpty() && password.isEmpty(); }
};

} // namespace http
