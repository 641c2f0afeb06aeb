#include "widgets/SaveProgress.h"

#include "model/NWData.h"
#include "platform/NotificationCenter.h"
#include "platform/Strings.h"
#include "widgets/PopoverController.h"
#include "widgets/ProgressHUD.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <memory>

namespace {

struct SaveState {
    QString callerNotification;
    SaveProgress::Done done;
    QPointer<QWidget> cover;
    QString error;
    bool saved = false;
    bool finished = false;
    bool announceReload = true;
    // The overlay has gone and the rest waits for a turn of its own.
    bool finishQueued = false;
};

void showFailure(QWidget *cover, const QString &error)
{
    if (!cover || !cover->isVisible())
        return;
    auto *label = new QLabel(SaveProgress::failureText(error));
    label->setWordWrap(true);
    label->setFixedWidth(280);
    label->setContentsMargins(12, 10, 12, 10);
    label->adjustSize();
    auto *popover = PopoverController::createItemWarning(label, cover);
    popover->showRelativeToRect(QRectF(cover->width() / 2.0 - 1, 0, 2, 2), cover, 3);
}

// Everything after the write, once: the notifications in their order, then the caller.
void finish(const std::shared_ptr<SaveState> &state)
{
    if (state->finished)
        return;
    state->finished = true;
    auto &center = platform::NotificationCenter::defaultCenter();
    // A failed save announces nothing: the file holds what it held, and the caller puts the
    // memory back to match it; a reload now would show every view a change that was not kept.
    if (state->announceReload && state->error.isEmpty())
        center.post(QStringLiteral("dataReFetched"));
    // The caller's notification says its change was saved; after a failure it was not.
    if (state->error.isEmpty() && !state->callerNotification.isEmpty())
        center.post(state->callerNotification);
    if (state->done)
        state->done(state->error);
    else if (!state->error.isEmpty())
        showFailure(state->cover, state->error);
}

// Shows the overlay over `cover` while `save` runs, then finishes as `state` says.
ProgressHUD *run(QWidget *cover, SaveProgress::SaveFunction save, const std::shared_ptr<SaveState> &state);

} // namespace

ProgressHUD *SaveProgress::saveWithProgress(QWidget *cover, const QString &callerNotification, Done done)
{
    return saveWithProgress(cover, callerNotification,
                            [](std::function<void(const QString &)> completion) {
                                NWData::shared().saveData(std::move(completion));
                            },
                            std::move(done));
}

ProgressHUD *SaveProgress::saveWithProgress(QWidget *cover, const QString &callerNotification,
                                            SaveFunction save, Done done)
{
    auto state = std::make_shared<SaveState>();
    state->callerNotification = callerNotification;
    state->done = std::move(done);
    state->cover = cover;
    return run(cover, std::move(save), state);
}

ProgressHUD *SaveProgress::saveQuietly(QWidget *cover, Done done)
{
    return saveQuietly(cover,
                       [](std::function<void(const QString &)> completion) {
                           NWData::shared().saveData(std::move(completion));
                       },
                       std::move(done));
}

ProgressHUD *SaveProgress::saveQuietly(QWidget *cover, SaveFunction save, Done done)
{
    auto state = std::make_shared<SaveState>();
    state->done = std::move(done);
    state->cover = cover;
    state->announceReload = false;
    return run(cover, std::move(save), state);
}

namespace {

ProgressHUD *run(QWidget *cover, SaveProgress::SaveFunction save, const std::shared_ptr<SaveState> &state)
{
    if (!cover) {
        save([state](const QString &error) {
            state->error = error;
            state->saved = true;
            finish(state);
        });
        return nullptr;
    }

    auto *hud = new ProgressHUD(cover);
    // The widget kit's own texts are shown as written, not looked up.
    hud->setLabelText(QStringLiteral("Saving ..."));
    QPointer<ProgressHUD> guard(hud);
    // Should the covered screen go away mid-save, the overlay goes with it; the save's
    // notifications are still due.
    QObject::connect(hud, &QObject::destroyed, [state] {
        if (state->saved && !state->finishQueued)
            finish(state);
    });
    hud->showWhileExecutingAsync(
        true,
        [save, state, guard](std::function<void()> finished) {
            save([state, guard, finished](const QString &error) {
                state->error = error;
                state->saved = true;
                if (guard)
                    finished();
                else
                    finish(state);
            });
        },
        [state, guard] {
            if (!guard) {
                finish(state);
                return;
            }
            // Off the screen before anyone hears of the save: a view that reloads on the
            // notifications finds no overlay left among its children. They come in a turn
            // of their own, once the window has painted what the overlay's box covered: the
            // reloads they start, and the close of an editor, then do not lengthen that pass.
            guard->hide();
            guard->setParent(nullptr);
            guard->deleteLater();
            state->finishQueued = true;
            QTimer::singleShot(1, Qt::PreciseTimer, [state] { finish(state); });
        });
    return hud;
}

} // namespace

QString SaveProgress::failureText(const QString &error)
{
    return platform::localized("The data could not be saved: %1").arg(error);
}
