/*
 * Passes the base view its localized question and the name posted on OK.
 */
#include "records/AskDeleteContentViewController.h"

#include "platform/Strings.h"

AskDeleteContentViewController::AskDeleteContentViewController(QWidget *parent)
    : AskDeleteView(platform::localized("Delete the selected net worth record?"), QStringLiteral("nwRecordDelete"), parent)
{
}
