#include "model/DataFileFault.h"

#include "platform/Strings.h"

#include <QByteArrayView>
#include <QStringDecoder>

namespace {

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Whether JSON text that opens an object ends before that object is closed: inside a string,
// or with brackets still open. Such a file was cut short, by a copy or a disk that filled.
bool endsInsideTheRootObject(QByteArrayView text)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '{' || c == '[')
            ++depth;
        else if (c == '}' || c == ']') {
            if (--depth <= 0)
                return false;
        }
    }
    return true;
}

} // namespace

QString DataFileFault::describe(const QByteArray &bytes)
{
    const QString notOurs = platform::localized("The file is not a data file of this application.");
    qsizetype first = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (first < bytes.size() && isJsonSpace(bytes.at(first)))
        ++first;
    const QByteArrayView text = QByteArrayView(bytes).sliced(first);
    if (text.isEmpty())
        return platform::localized("The file is empty.");
    // Bytes no text holds: a picture, an archive, a program.
    QStringDecoder decoder(QStringConverter::Utf8);
    const QString decoded = decoder.decode(text);
    if (decoder.hasError() || decoded.contains(QChar(u'\0')))
        return notOurs;
    // A data file is one JSON object; anything else (a list, a number, other text) is some other file.
    if (text.front() != '{')
        return notOurs;
    if (endsInsideTheRootObject(text))
        return platform::localized("The file is cut off before its end; it was not saved or copied whole.");
    return notOurs;
}

QString DataFileFault::couldNotRead(const QString &systemError)
{
    return platform::localized("The file could not be read (%1).").arg(systemError);
}
