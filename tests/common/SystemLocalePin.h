#pragma once

#include <QLocale>
#include <QString>
#include <optional>
#include <string>

// Puts the whole process in a named locale for one test, as a person's desktop session
// would: the C library's (what QApplication sets from the environment), Qt's default and
// the user locale the application reads. Everything goes back when the pin ends.
//
// The C library's locales must be generated on the machine (scripts/deps generates the ones
// the tests name); active() says whether it was, so that a test fails naming the locale
// rather than passing without having been under it.
class SystemLocalePin {
public:
    // `name` as the C library knows it ("de_DE.UTF-8"), or "C".
    explicit SystemLocalePin(const char *name);
    ~SystemLocalePin();
    SystemLocalePin(const SystemLocalePin &) = delete;
    SystemLocalePin &operator=(const SystemLocalePin &) = delete;

    bool active() const { return m_active; }
    // "de_DE.UTF-8 is not generated; run scripts/deps" when it is not active.
    std::string problem() const;

private:
    std::string m_name;
    std::string m_savedC;
    QLocale m_savedQt;
    bool m_active = false;
};
