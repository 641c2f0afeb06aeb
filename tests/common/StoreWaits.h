#pragma once

#include "TestSupport.h"
#include "model/NWData.h"

#include <QString>
#include <memory>
#include <optional>

// The store's background commands run to their end, for tests that check what follows.
namespace testsupport {

// Runs `start` with a completion, then the event loop until the completion has answered;
// its error text, or a note that it never answered.
template <class Start>
QString waitForCompletion(Start start, int timeoutMs = 20000)
{
    auto answer = std::make_shared<std::optional<QString>>();
    start([answer](const QString &error) { *answer = error; });
    waitUntil([answer] { return answer->has_value(); }, timeoutMs);
    return answer->value_or(QStringLiteral("(no answer)"));
}

inline QString deleteAllRecordsAndWait(NWData &store)
{
    return waitForCompletion([&store](NWData::SaveCompletion done) { store.deleteAllRecords(std::move(done)); });
}

// A save as every screen starts it, run until its completion has come back.
inline QString saveAndWait(NWData &store)
{
    return waitForCompletion([&store](NWData::SaveCompletion done) { store.saveData(std::move(done)); });
}

inline QString backupAndWait(NWData &store, const QString &path)
{
    return waitForCompletion([&](NWData::SaveCompletion done) { store.backupToFilePath(path, std::move(done)); });
}

inline QString exportCSVAndWait(NWData &store, const QString &path)
{
    return waitForCompletion([&](NWData::SaveCompletion done) { store.exportToCSV(path, std::move(done)); });
}

inline QString restoreAndWait(NWData &store, const QString &path)
{
    return waitForCompletion([&](NWData::SaveCompletion done) { store.restoreFromFilePath(path, std::move(done)); });
}

inline QString importAndWait(NWData &store, QLX_ModelPtr model)
{
    return waitForCompletion(
        [&](NWData::SaveCompletion done) { store.importArchive(std::move(model), std::move(done)); });
}

} // namespace testsupport
