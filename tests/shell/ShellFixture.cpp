#include "ShellFixture.h"

#include "widgets/SimpleAlertViewController.h"

#include <QLabel>

QString ShellFixture::shownMessage(AppDelegate &delegate)
{
    PopoverController *popover = delegate.SimpleAlert();
    settle(popover);
    if (!popover->shown())
        return QString();
    auto *content = qobject_cast<SimpleAlertViewController *>(popover->contentView());
    return content ? content->alertCtl()->text() : QString();
}
