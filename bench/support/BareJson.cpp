/*
 * Times Qt's own JSON parser and compact writer over one byte array, handing each result to
 * DoNotOptimize so that the compiler cannot drop the work.
 */
#include "support/BareJson.h"

#include <QJsonDocument>
#include <benchmark/benchmark.h>

namespace BareJson {

void measureParse(benchmark::State &state, const QByteArray &bytes)
{
    for (auto _ : state) {
        QJsonDocument doc = QJsonDocument::fromJson(bytes);
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void measureSerialisation(benchmark::State &state, const QByteArray &bytes)
{
    // Parsed once, outside the timed loop, so that only the writing is measured.
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    for (auto _ : state) {
        QByteArray out = doc.toJson(QJsonDocument::Compact);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

} // namespace BareJson
