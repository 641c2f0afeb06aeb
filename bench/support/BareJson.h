#pragma once

#include <QByteArray>

namespace benchmark {
class State;
}

// A bare QJsonDocument parse and compact serialisation of the same bytes: the floor that
// any reader or writer built on it can reach. Both count `bytes` as processed per run.
namespace BareJson {
void measureParse(benchmark::State &state, const QByteArray &bytes);
void measureSerialisation(benchmark::State &state, const QByteArray &bytes);
} // namespace BareJson
