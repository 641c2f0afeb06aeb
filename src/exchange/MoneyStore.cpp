/*
 * Keeps one process-wide pointer, which install() sets and current() reads afresh on each call.
 */
#include "exchange/MoneyStore.h"

#include "exchange/NWDataMoneyStore.h"

namespace {

const MoneyStore *&installed()
{
    static const MoneyStore *store = nullptr;
    return store;
}

} // namespace

const MoneyStore &MoneyStore::current()
{
    if (const MoneyStore *store = installed())
        return *store;
    // Built on the first call that finds nothing installed.
    static const NWDataMoneyStore shared;
    return shared;
}

void MoneyStore::install(const MoneyStore *store)
{
    installed() = store;
}
