/*
 * Offers currencies in a popover list and hands the picked code to a callback. open turns the rows
 * into records, keeps the callback in m_picked and shows a new list; the list answers through the
 * default notification center, where the constructor's observers turn a pick into the callback and
 * a closing into close. m_popover tells whether a list of this chooser is open, and close clears
 * it together with the callback.
 */
#include "shell/PickListCurrencyChooser.h"

#include "categories/GenericSelectionVC.h"
#include "platform/NotificationCenter.h"
#include "widgets/PopoverController.h"

PickListCurrencyChooser::PickListCurrencyChooser(QObject *parent)
    : QObject(parent)
{
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, QStringLiteral("GenericSelectSelected"), [this](const platform::Notification &note) {
        // Other pick lists post the same name; only a pick while ours is open is ours.
        if (!m_popover || !note.object.canConvert<GenericSelectionRecords>())
            return;
        const GenericSelectionRecords records = note.object.value<GenericSelectionRecords>();
        // Copied first, because close() empties m_picked. Closing before the call also leaves the
        // callback free to open the chooser again.
        const Picked picked = m_picked;
        close();
        if (!records.isEmpty() && records.first() && picked)
            picked(records.first()->ID);
    });
    center.addObserver(this, QStringLiteral("GenericSelectClosed"), [this](const platform::Notification &note) {
        if (m_popover && note.objectPointer() == pickList())
            close();
    });
}

PickListCurrencyChooser::~PickListCurrencyChooser()
{
    // The observers capture this object, so they must not outlive it.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    delete m_popover;
}

GenericSelectionVC *PickListCurrencyChooser::pickList() const
{
    return m_popover ? qobject_cast<GenericSelectionVC *>(m_popover->contentView()) : nullptr;
}

void PickListCurrencyChooser::open(QWidget *anchor, const QList<CurrencyChoice> &rows, Picked picked)
{
    // Asking again while the list is shown closes it, so the same button opens and shuts it.
    if (PopoverController::closeIfShown(m_popover))
        return;
    if (!anchor)
        return;
    GenericSelectionRecords records;
    for (const CurrencyChoice &row : rows) {
        auto record = std::make_shared<GenericSelectionRecord>();
        record->ID = row.code;
        record->name = row.name;
        record->subtitle = row.symbol;
        record->emoji = row.flagEmoji;
        // The image stands in only where a currency has no flag emoji.
        if (row.flagEmoji.isEmpty() && !row.imageName.isEmpty())
            record->image = QImage(QStringLiteral(":/images/%1.svg").arg(row.imageName));
        record->obj = row.code;
        records << record;
    }
    auto *list = new GenericSelectionVC;
    m_popover = PopoverController::createWithCloseRules(list, true, true, true, this);
    // Made anew for every opening; a closed one goes.
    m_popover->setDeletesWhenClosed(true);
    m_picked = std::move(picked);
    // The block holds its own copy of the records, as the local list ends with this call.
    m_popover->setWillShowBlock([records](PopoverController *popover) {
        auto *content = qobject_cast<GenericSelectionVC *>(popover->contentView());
        if (!content)
            return;
        content->setSelectionRecords(records);
        content->setUnknownImageName(QString());
        content->setMultiSelect(false);
        content->setRadius(0);
        content->setBorderWidth(0);
        content->setViewTitle(QStringLiteral("Select currency"));
        content->reloadData();
    });
    m_popover->showRelativeToRect(anchor->rect(), anchor, 2);
}

bool PickListCurrencyChooser::isShown() const
{
    return m_popover && m_popover->shown();
}

void PickListCurrencyChooser::close()
{
    if (m_popover && m_popover->shown())
        m_popover->close();
    // Cleared without waiting for the popover's deletion, so a pick posted later is not taken as
    // ours.
    m_popover.clear();
    m_picked = nullptr;
}
