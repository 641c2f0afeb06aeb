#pragma once

#include <QFile>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>

// The committed certificates of the HTTPS tests (see data/make-certificates.sh): a test
// root, leaves for "localhost" and "other.test" signed by it, a self-signed leaf, and a
// self-signed leaf that expired in 2001.
namespace httptest {

inline QString certificateFile(const QString &name)
{
    return QStringLiteral(QUILL_HTTP_TEST_DATA_DIR "/") + name;
}

inline QSslCertificate certificate(const QString &name)
{
    QFile file(certificateFile(name + QStringLiteral(".pem")));
    file.open(QIODevice::ReadOnly);
    return QSslCertificate(file.readAll(), QSsl::Pem);
}

inline QSslKey key(const QString &name)
{
    QFile file(certificateFile(name + QStringLiteral(".key")));
    file.open(QIODevice::ReadOnly);
    return QSslKey(file.readAll(), QSsl::Rsa, QSsl::Pem);
}

} // namespace httptest
