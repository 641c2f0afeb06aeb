#include "widgets/WrittenStoreShow.h"

#include "platform/BackingStoreImage.h"
#include "platform/IdleTurns.h"
#include "platform/PagePrefault.h"

#include <QBackingStore>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <memory>

void WrittenStoreShow::run(QWidget *window, std::function<void()> show)
{
    struct Writing {
        QPointer<QWidget> window;
        std::function<void()> show;
        const uchar *start = nullptr;
        std::size_t bytes = 0;
        std::size_t written = 0;
    };
    auto writing = std::make_shared<Writing>();
    writing->window = window;
    writing->show = std::move(show);
    const auto showNextTurn = [writing] {
        if (writing->window)
            QMetaObject::invokeMethod(
            writing->window.data(), [writing] { writing->show(); }, Qt::QueuedConnection);
    };
    // The native window, unmapped, and the store at the window's size: its first paint finds
    // the store of its size and keeps it.
    window->winId();
    QBackingStore *store = window->backingStore();
    if (store && store->size() != window->size())
        store->resize(window->size());
    const QImage *image = store ? platform::backingStoreImage(store) : nullptr;
    if (!image) {
        showNextTurn();
        return;
    }
    writing->start = image->constBits();
    writing->bytes = std::size_t(image->sizeInBytes());
    platform::IdleTurns::run(window, [writing, showNextTurn] {
        QWidget *shown = writing->window;
        if (!shown)
            return false;
        const QImage *now = platform::backingStoreImage(shown->backingStore());
        // A store made again meanwhile (the window resized) is written by its first frame.
        const bool same = now && now->constBits() == writing->start;
        if (same && platform::writePagesSlice(writing->start, writing->written, writing->bytes, SliceNs))
            return true;
        showNextTurn();
        return false;
    });
}
