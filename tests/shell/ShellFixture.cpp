/*
 * Helpers that let shell tests act on the user interface and fill the store. The popover helpers
 * let the interface settle before a test relies on what it shows, and they report a missing
 * popover or unexpected content through an empty result. The record writer works on the fixture's
 * store directly and waits for the save.
 */
#include "ShellFixture.h"

#include "model/QLX_CategoryLog.h"
#include "records/NWEntryViewController.h"
#include "records/NWTableTextField.h"
#include "records/TableBaseViewController.h"
#include "widgets/SimpleAlertViewController.h"
#include "StoreWaits.h"

#include <QLabel>
#include <QTest>

QString ShellFixture::shownMessage(AppDelegate &delegate)
{
    PopoverController *popover = delegate.SimpleAlert();
    settle(popover);
    if (!popover->shown())
        return QString();
    auto *content = qobject_cast<SimpleAlertViewController *>(popover->contentView());
    return content ? content->alertCtl()->text() : QString();
}

NWEntryViewController *ShellFixture::waitForEditor(TableBaseViewController *table)
{
    // Each poll looks the editor up afresh, since the popover may not exist yet.
    NWEntryViewController *editor = nullptr;
    const bool shown = testsupport::waitUntil([&] {
        PopoverController *popover = table->EditNWRecordPopover();
        editor = popover ? qobject_cast<NWEntryViewController *>(popover->contentView()) : nullptr;
        return editor && editor->isVisible();
    });
    // The last poll may have left a hidden editor in the pointer, so it is not returned.
    if (!shown)
        return nullptr;
    settle(table->EditNWRecordPopover());
    return editor;
}

void ShellFixture::typeInto(NWTableTextField *field, const QString &text)
{
    field->setFocus();
    // With the old text selected, typing replaces it; an empty text sends no keys and leaves it in
    // place.
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Tab);
}

void ShellFixture::writeThirtyRecords()
{
    m_store->getApplicationData();
    const QLX_CategoryPtr house = m_store->insertNewAssetCategory("House", QString());
    const QLX_CategoryPtr loan = m_store->insertNewLiabilityCategory("Mortgage", QString());
    for (int i = 0; i < 30; ++i) {
        QLX_NWLogPtr record = m_store->insertNewNWLog();
        // Months run on from April 2023: i = 8 gives December 2023, i = 9 January 2024 and i = 29
        // September 2025.
        const int year = 2023 + (3 + i) / 12, month = (3 + i) % 12 + 1;
        // Net worth grows by 2400 a month, from 70000 to 139600.
        const double assets = 250000 + 1500 * i, liabilities = 180000 - 900 * i;
        auto log = [&](const QLX_CategoryPtr &category, double value) {
            auto l = std::make_shared<QLX_CategoryLog>();
            l->setCategoryID(category->ID());
            l->setYear(year);
            l->setMonth(month);
            l->setValue(value);
            return l;
        };
        record->setYear(year);
        record->setMonth(month);
        record->setAssetLogs({log(house, assets)});
        record->setLiabilityLogs({log(loan, liabilities)});
        record->setAssets(assets);
        record->setLiabilities(liabilities);
        record->setNw(assets - liabilities);
    }
    // An empty string means the save succeeded. A failure returns only from this helper, not from
    // the calling test.
    ASSERT_EQ(testsupport::saveAndWait(*m_store), QString());
}
