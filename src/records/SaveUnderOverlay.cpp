#include "records/SaveUnderOverlay.h"

#include "model/NWData.h"
#include "widgets/ProgressHUD.h"

#include <memory>

void saveUnderOverlay(QWidget *view, std::function<void(const QString &error)> completion)
{
    auto *hud = new ProgressHUD(view);
    hud->setLabelText(QStringLiteral("Saving ..."));
    hud->setRemoveFromSuperViewOnHide(true);
    auto result = std::make_shared<QString>();
    // The store sorts and serialises on the main thread and writes on its own background
    // writer; the overlay hides when the write has answered.
    hud->showWhileExecutingAsync(
        true,
        [result](std::function<void()> finished) {
            NWData::shared().saveData([result, finished](const QString &error) {
                *result = error;
                finished();
            });
        },
        [result, completion = std::move(completion)] {
            if (completion)
                completion(*result);
        });
}
