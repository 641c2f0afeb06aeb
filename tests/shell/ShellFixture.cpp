#include "ShellFixture.h"

#include "records/NWEntryViewController.h"
#include "records/NWTableTextField.h"
#include "records/TableBaseViewController.h"
#include "widgets/SimpleAlertViewController.h"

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
    NWEntryViewController *editor = nullptr;
    const bool shown = testsupport::waitUntil([&] {
        PopoverController *popover = table->EditNWRecordPopover();
        editor = popover ? qobject_cast<NWEntryViewController *>(popover->contentView()) : nullptr;
        return editor && editor->isVisible();
    });
    if (!shown)
        return nullptr;
    settle(table->EditNWRecordPopover());
    return editor;
}

void ShellFixture::typeInto(NWTableTextField *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Tab);
}
