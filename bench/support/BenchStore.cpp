/*
 * Fills a private store with the generated archive and publishes it as the shared one for this
 * object's lifetime.
 */
#include "support/BenchStore.h"

#include "plot/PlotAnimation.h"
#include "support/ArchiveGenerator.h"

BenchStore::BenchStore()
{
    PlotAnimation::setEnabled(false);
    store.setAppData(ArchiveGenerator::makeModel());
    store.sortNWArray(store.appData()->nwLogArray());
    NWData::setShared(&store);
}

BenchStore::~BenchStore()
{
    // Withdrawn first: the store member is destroyed after this body.
    NWData::setShared(nullptr);
}
