#pragma once

#include <QString>
#include <functional>

class ProgressHUD;
class QWidget;

// The one way every screen saves the store: an overlay labelled "Saving ..." covers the
// screen while the store writes its file on its background writer; when the write is done
// the overlay fades out and is removed, then "dataReFetched" and the caller's own
// notification are posted (only after a successful save), then `done` runs with "" or the error.
// A failed save with no `done` to hear of it shows the error in a warning popover over
// the covered screen, so a failure is never silent.
class SaveProgress {
public:
    using Done = std::function<void(const QString &error)>;
    // Starts a save and calls its argument on the main thread with "" or the error text.
    using SaveFunction = std::function<void(std::function<void(const QString &error)> completion)>;

    // Saves the shared store. `callerNotification` may be empty. Returns the overlay (gone
    // once the save has finished), or nullptr when there is no widget to cover.
    static ProgressHUD *saveWithProgress(QWidget *cover, const QString &callerNotification,
                                         Done done = {});
    // The same around another save, such as a test's.
    static ProgressHUD *saveWithProgress(QWidget *cover, const QString &callerNotification,
                                         SaveFunction save, Done done);
    // Saves the shared store under the overlay without posting anything: for a change that
    // every screen already follows (a goal set in the line chart's settings), where a full
    // reload of every view would only undo what the user is doing. Failures are shown as
    // above when there is no `done`.
    static ProgressHUD *saveQuietly(QWidget *cover, Done done = {});
    static ProgressHUD *saveQuietly(QWidget *cover, SaveFunction save, Done done);

    // What a screen tells the user when a save failed with `error` (the system's words).
    static QString failureText(const QString &error);
};
