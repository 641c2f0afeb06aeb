#include "RecordsFixture.h"

#include "TestSupport.h"
#include "platform/IdleTurns.h"
#include "records/AskDeleteContentViewController.h"
#include "records/CategoryTablePool.h"
#include "records/HoverEditTableView.h"
#include "records/HoverTableView.h"
#include "records/NWCategoryLogCellView.h"
#include "records/NWCellDelegate.h"
#include "records/NWCellView.h"
#include "records/NWEntryViewController.h"
#include "records/NWTableTextField.h"
#include "records/NoCategoriesWarningViewController.h"
#include "widgets/SimpleAlertViewController.h"
#include "records/RecordRowText.h"
#include "records/RecordsTableModel.h"
#include "records/TableBaseViewController.h"
#include "widgets/FadeLayer.h"
#include "widgets/ImageStateButton.h"
#include "widgets/NoiseLinearGradientView.h"
#include "widgets/PopoverClosing.h"
#include "widgets/PopoverController.h"
#include "widgets/PopoverWindow.h"
#include "StoreWaits.h"
#include "SystemLocalePin.h"

#include <QApplication>
#include <QHeaderView>
#include <algorithm>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QVBoxLayout>

namespace {

TEST(RecordChangeText, SignsAndPercentages)
{
    struct Case {
        double newer;
        double older;
        const char *expected;
    } const cases[] = {
        {-500, -1000, "+$500  (+50.0%)"},    // a shrinking debt is a rise
        {-1500, -1000, "-$500  (-50.0%)"},   // a growing debt is a fall
        {500, -250, "+$750  (+300.0%)"},     // from debt to worth
        {500, 1000, "-$500  (-50.0%)"},      // one sign for the amount and its share
        {1100, 1000, "+$100  (+10.0%)"},
        {900, 1000, "-$100  (-10.0%)"},
        {1000, 1000, "$0  (0.0%)"},          // no change: no sign
        {1000, 0, ""},
        {1000, 0.0009, ""},
        {1000, -0.0009, ""},                 // the limit applies to negative values alike
        {1000, -0.0011, "+$1,000  (+90,909,190.9%)"},
    };
    for (const Case &c : cases) {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        EXPECT_EQ(RecordRowText::changeText(c.newer, c.older), QString::fromUtf8(c.expected))
            << c.newer << " from " << c.older;
    }
}

class RecordsTable : public RecordsFixture {
protected:
    void SetUp() override
    {
        RecordsFixture::SetUp();
        store().setExchangeRateIsUpToDate(true);
        window.resize(480, 640);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        table = new TableBaseViewController;
        layout->addWidget(table);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void TearDown() override
    {
        delete table;
        RecordsFixture::TearDown();
    }

    void reload() { platform::NotificationCenter::defaultCenter().post(QStringLiteral("dataReFetched")); }

    void selectRow(int row)
    {
        const QRect rect = table->tableView()->visualRect(table->recordsModel()->index(row));
        QTest::mouseClick(table->tableView()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    }

    static bool shown(PopoverController *popover) { return popover && popover->shown(); }

    NWEntryViewController *openEditor() const
    {
        PopoverController *popover = table->EditNWRecordPopover();
        return popover ? qobject_cast<NWEntryViewController *>(popover->contentView()) : nullptr;
    }

    QWidget window;
    TableBaseViewController *table = nullptr;
};

TEST_F(RecordsTable, RowsShowRecordsNewestFirstWithTheirChange)
{
    const auto cash = addAsset(QStringLiteral("Cash"));
    const auto debt = addLiability(QStringLiteral("Debt"));
    addRecord(2026, 1, {makeLog(cash, 0)}, {makeLog(debt, 1000)});
    addRecord(2026, 2, {makeLog(cash, 500)}, {makeLog(debt, 1000)}, QStringLiteral("paid"));
    reload();
    RecordsTableModel *model = table->recordsModel();
    ASSERT_EQ(model->rowCount(), 2);
    const QModelIndex newest = model->index(0);
    EXPECT_EQ(newest.data(RecordsTableModel::NetWorthRole).toString(), QStringLiteral("($500)"));
    EXPECT_EQ(newest.data(RecordsTableModel::NetWorthDeltaRole).toString(), QStringLiteral("+$500  (+50.0%)"));
    EXPECT_EQ(newest.data(RecordsTableModel::AssetsRole).toString(), QStringLiteral("$500"));
    EXPECT_EQ(newest.data(RecordsTableModel::LiabilitiesRole).toString(), QStringLiteral("$1,000"));
    EXPECT_EQ(newest.data(RecordsTableModel::MonthRole).toString(), QStringLiteral("FEB"));
    EXPECT_EQ(newest.data(RecordsTableModel::YearRole).toString(), QStringLiteral("2026"));
    EXPECT_EQ(newest.data(RecordsTableModel::CommentRole).toString(), QStringLiteral("paid"));
    // The oldest row has no older record to compare with.
    EXPECT_EQ(model->index(1).data(RecordsTableModel::NetWorthDeltaRole).toString(), QString());

    // The cell shows the same texts.
    NWCellView *cell = table->cellDelegate()->cellFor(newest, QSize(400, NWCellDelegate::RowHeight));
    EXPECT_EQ(cell->nwDeltaField()->text(), QStringLiteral("+$500  (+50.0%)"));
    EXPECT_EQ(cell->monthField()->text(), QStringLiteral("FEB"));
    const QImage drawn = table->tableView()->viewport()->grab().toImage();
    EXPECT_FALSE(drawn.isNull());
}

// A row as the delegate draws it into a picture of its own.
QImage drawnRow(const NWCellDelegate &delegate, const QModelIndex &index)
{
    QImage image(QSize(400, NWCellDelegate::RowHeight), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = image.rect();
    delegate.paint(&painter, option, index);
    return image;
}

TEST_F(RecordsTable, RowsDrawnAgainAfterAChangeOfTextOrLookShowWhatAFreshTableShows)
{
    const auto cash = addAsset(QStringLiteral("Cash \U0001F4B0"));
    const auto debt = addLiability(QStringLiteral("Mortgage"));
    addRecord(2025, 12, {makeLog(cash, 1200)}, {makeLog(debt, 250000)});
    const QLX_NWLogPtr newest = addRecord(2026, 1, {makeLog(cash, 1500)}, {makeLog(debt, 249000)}, QStringLiteral("bonus"));
    reload();
    const QModelIndex row = table->recordsModel()->index(0);
    const NWCellDelegate &kept = *table->cellDelegate();
    const QImage before = drawnRow(kept, row);
    EXPECT_EQ(drawnRow(kept, row), before);

    // The store changed under the table: the row is drawn with its new note.
    newest->setNote(QStringLiteral("bonus paid into the \U0001F3E0 fund"));
    reload();
    const QImage changed = drawnRow(kept, row);
    EXPECT_NE(changed, before);
    EXPECT_EQ(changed, drawnRow(NWCellDelegate(), row));

    // The look turns dark and back: the texts take its colours each time.
    const QPalette light = QApplication::palette();
    QApplication::setPalette(testsupport::darkPalette(light));
    QCoreApplication::processEvents();
    const QImage darkRow = drawnRow(kept, row);
    QApplication::setPalette(light);
    QCoreApplication::processEvents();
    EXPECT_NE(darkRow, changed);
    EXPECT_EQ(drawnRow(kept, row), changed);
}

// A table filling from empty with more rows in sight than a paint draws at once shows them
// all together: the paint after the load shows the rows empty, as the table looks without
// rows, while their pictures are drawn ahead in idle turns, and then every row in sight shows
// at once, never some of them; a table given a few rows shows them in the paint after the load.
TEST_F(RecordsTable, RowsFillingAnEmptyTableShowAllTogether)
{
    const auto cash = addAsset(QStringLiteral("Cash"));
    const auto debt = addLiability(QStringLiteral("Debt"));
    struct Case {
        int records;
        bool firstPaintEmpty;
    } const cases[] = {{2, false}, {24, true}};
    QWidget *viewport = table->tableView()->viewport();
    const auto grab = [viewport] { return viewport->grab().toImage(); };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.records);
        store().appData()->nwLogArray().clear();
        reload();
        testsupport::waitUntil([&] { return table->tableView()->verticalHeader()->count() == 0; }, 10000);
        ASSERT_EQ(table->tableView()->verticalHeader()->count(), 0);
        for (int i = 0; i < c.records; ++i)
            addRecord(2020 + i / 12, 1 + i % 12, {makeLog(cash, 1000.0 + 37 * i)}, {makeLog(debt, 500.0 + 11 * i)},
                      QStringLiteral("note %1").arg(i));
        reload();
        const QImage first = grab();
        std::vector<QImage> frames{first};
        // The rows as the table would draw them at each pass of the loop while they are drawn
        // ahead, and once after they are let go: each picture unlike the one before is kept.
        const auto look = [&] {
            QImage now = grab();
            if (!(now == frames.back()))
                frames.push_back(std::move(now));
        };
        ASSERT_TRUE(testsupport::waitUntil(
            [&] {
                look();
                return !table->cellDelegate()->textsHeld();
            },
            10000));
        QCoreApplication::processEvents();
        look();
        // The rows in sight as the table shows them whole, and empty.
        const QImage whole = grab();
        table->cellDelegate()->setTextsHeld(true);
        const QImage empty = grab();
        table->cellDelegate()->setTextsHeld(false);
        ASSERT_TRUE(grab() == whole);
        QList<QRect> rows;
        for (int row = 0; row < table->recordsModel()->rowCount(); ++row) {
            const QRect rect = table->tableView()->visualRect(table->recordsModel()->index(row));
            if (viewport->rect().contains(rect))
                rows << rect;
        }
        ASSERT_FALSE(rows.isEmpty());
        for (const QRect &row : rows)
            ASSERT_FALSE(whole.copy(row) == empty.copy(row)) << "the row at " << row.top() << " shows no texts";
        EXPECT_TRUE(frames.back() == whole) << "the rows never showed whole";
        EXPECT_TRUE(first == (c.firstPaintEmpty ? empty : whole))
            << "the paint after the load showed the rows " << (c.firstPaintEmpty ? "drawn" : "empty");
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const auto shows = [&](const QRect &row) { return frames[i].copy(row) == whole.copy(row); };
            EXPECT_TRUE(std::all_of(rows.begin(), rows.end(), shows) || std::none_of(rows.begin(), rows.end(), shows))
                << "frame " << i << " shows some rows and not others";
        }
    }
}

TEST_F(RecordsTable, MonthBadgesShowTheirWholeTextAccentsIncludedInEveryLocale)
{
    const auto cash = addAsset(QStringLiteral("Cash"));
    for (int month = 1; month <= 12; ++month)
        addRecord(2025, month, {makeLog(cash, 100 * month)});
    for (const char *locale : {"fr_FR.UTF-8", "de_DE.UTF-8", "en_US.UTF-8"}) {
        SCOPED_TRACE(locale);
        const SystemLocalePin pin(locale);
        ASSERT_TRUE(pin.active()) << pin.problem();
        reload();
        RecordsTableModel *model = table->recordsModel();
        ASSERT_EQ(model->rowCount(), 12);
        QStringList months;
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row);
            const QRect rect = table->tableView()->visualRect(index);
            NWCellView *cell = table->cellDelegate()->cellFor(index, rect.size());
            QLabel *label = cell->monthField();
            const QString text = label->text();
            months << text;
            // The ink of the text as the label draws it, from the top of its contents and
            // centred across them, lies inside the label and the badge.
            const QFontMetrics metrics(label->font());
            const QRect contents = label->contentsRect();
            const QRect ink = metrics.boundingRect(text);
            const int baseline = contents.top() + metrics.ascent();
            EXPECT_GE(baseline + ink.top(), 0) << text.toStdString() << ": the top of its capitals is cut off";
            EXPECT_LE(baseline + ink.bottom(), label->height() - 1) << text.toStdString();
            EXPECT_LE(ink.width(), contents.width()) << text.toStdString() << " is wider than its badge";
            EXPECT_TRUE(cell->calendarImageView()->rect().contains(label->geometry())) << text.toStdString();
            EXPECT_FALSE(label->geometry().intersects(cell->yearField()->geometry())) << text.toStdString();
        }
        if (QByteArray(locale).startsWith("fr")) {
            EXPECT_TRUE(months.contains(QStringLiteral("D\u00C9C."))) << months.join(' ').toStdString();
            EXPECT_TRUE(months.contains(QStringLiteral("AO\u00DBT"))) << months.join(' ').toStdString();
        }
        table->tableView()->viewport()->grab().save(
            testsupport::outputPath(QStringLiteral("records-month-badges-%1.png").arg(QString::fromLatin1(locale).left(5))));
    }
}

TEST_F(RecordsTable, SelectionEnablesEditAndDelete)
{
    const auto cash = addAsset(QStringLiteral("Cash"));
    addRecord(2026, 1, {makeLog(cash, 1)});
    reload();
    EXPECT_FALSE(table->deleteButton()->isEnabled());
    EXPECT_FALSE(table->editButton()->isEnabled());
    EXPECT_TRUE(table->addButton()->isEnabled());
    selectRow(0);
    EXPECT_TRUE(table->hasSelectedRecord());
    EXPECT_TRUE(table->deleteButton()->isEnabled());
    EXPECT_TRUE(table->editButton()->isEnabled());
}

TEST_F(RecordsTable, AReloadKeepsTheSelectedRecordSelectedWhereverItMoved)
{
    const auto cash = addAsset(QStringLiteral("Cash"));
    const auto jan = addRecord(2026, 1, {makeLog(cash, 1)});
    const auto feb = addRecord(2026, 2, {makeLog(cash, 2)});
    addRecord(2026, 3, {makeLog(cash, 3)});
    reload();
    selectRow(1); // February
    ASSERT_EQ(table->getSelectedNWLogItem(), feb);

    auto expectSelected = [this](const QLX_NWLogPtr &record, int row) {
        int selectedRow = -1;
        EXPECT_EQ(table->getSelectedNWLogItem(&selectedRow), record);
        EXPECT_EQ(selectedRow, row);
        EXPECT_EQ(table->tableView()->selectedRow(), row);
        EXPECT_TRUE(table->hasSelectedRecord());
        EXPECT_TRUE(table->editButton()->isEnabled());
        EXPECT_TRUE(table->deleteButton()->isEnabled());
    };
    // A plain reload, a newer record pushing it down, and the record moved to another month.
    reload();
    expectSelected(feb, 1);
    addRecord(2026, 4, {makeLog(cash, 4)});
    reload();
    expectSelected(feb, 2);
    feb->setYear(2025);
    store().sortNWArray(store().appData()->nwLogArray());
    reload();
    expectSelected(feb, 3);

    // A record equal to it in every field is not it: the selection stays with the object.
    jan->setYear(2025);
    jan->setMonth(2);
    jan->setAssets(feb->assets());
    jan->setNw(feb->nw());
    jan->setAssetLogs(feb->assetLogs());
    store().sortNWArray(store().appData()->nwLogArray());
    reload();
    EXPECT_EQ(table->getSelectedNWLogItem(), feb);

    // Deleted by another road: the selection and both buttons go with it.
    ASSERT_TRUE(store().deleteNWLog(feb));
    reload();
    EXPECT_EQ(table->tableView()->selectedRow(), -1);
    EXPECT_FALSE(table->getSelectedNWLogItem());
    EXPECT_FALSE(table->hasSelectedRecord());
    EXPECT_FALSE(table->editButton()->isEnabled());
    EXPECT_FALSE(table->deleteButton()->isEnabled());
}

TEST_F(RecordsTable, DeletingTheSelectedRecordClearsTheSelection)
{
    const auto cash = addAsset(QStringLiteral("Cash"));
    addRecord(2026, 1, {makeLog(cash, 1)});
    addRecord(2026, 2, {makeLog(cash, 2)});
    reload();
    selectRow(0);
    table->deleteButton()->click();
    ASSERT_TRUE(shown(table->AskDeletePopover()));
    auto *confirm = qobject_cast<AskDeleteContentViewController *>(table->AskDeletePopover()->contentView());
    ASSERT_TRUE(confirm);
    m_posted.clear();
    QTest::mouseClick(confirm->okButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitUntil([this] { return m_posted.contains(QStringLiteral("dataReFetched")); }));
    EXPECT_EQ(table->recordsModel()->rowCount(), 1);
    // The remaining record moved into the deleted one's row; it was not chosen.
    EXPECT_EQ(table->tableView()->selectedRow(), -1);
    EXPECT_FALSE(table->getSelectedNWLogItem());
    EXPECT_FALSE(table->editButton()->isEnabled());
    EXPECT_FALSE(table->deleteButton()->isEnabled());
    // A second confirmation would delete nothing.
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("nwRecordDelete"));
    EXPECT_EQ(store().appData()->nwLogArray().size(), 1);
}

TEST_F(RecordsTable, CommandBarButtonsStandNinePointsAboveTheBottomFromTheRight)
{
    struct Place {
        QWidget *button;
        int fromRight; // 0: anchored at the left, x 10
        QSize size;
    };
    auto check = [this] {
        const Place places[] = {{table->deleteButton(), 73, QSize(23, 23)},
                                {table->addButton(), 118, QSize(23, 23)},
                                {table->editButton(), 163, QSize(23, 23)},
                                {table->warningButton(), 0, QSize(23, 21)}};
        const QWidget *bar = table->buttonView();
        for (const Place &place : places) {
            SCOPED_TRACE(place.button->toolTip().toStdString());
            EXPECT_EQ(place.button->size(), place.size);
            EXPECT_EQ(place.button->x(), place.fromRight ? bar->width() - place.fromRight : 10);
            EXPECT_EQ(bar->height() - place.button->geometry().bottom() - 1, 9);
        }
    };
    check();
    window.resize(620, 640);
    QCoreApplication::processEvents();
    EXPECT_EQ(table->buttonView()->width(), 620);
    check();
}

TEST_F(RecordsTable, DeleteAsksFirstThenRemovesOnlyTheSelectedRecordAndSaves)
{
    const auto cash = addAsset(QStringLiteral("Cash"));
    const auto jan = addRecord(2026, 1, {makeLog(cash, 1)});
    const auto feb = addRecord(2026, 2, {makeLog(cash, 2)});
    const auto mar = addRecord(2026, 3, {makeLog(cash, 3)});
    reload();
    selectRow(1); // February

    table->deleteButton()->click();
    ASSERT_TRUE(shown(table->AskDeletePopover()));
    EXPECT_EQ(store().appData()->nwLogArray().size(), 3); // nothing yet

    m_posted.clear();
    auto *confirm = qobject_cast<AskDeleteContentViewController *>(table->AskDeletePopover()->contentView());
    ASSERT_TRUE(confirm);
    confirm->okButton()->click();
    ASSERT_TRUE(testsupport::waitUntil([this] { return m_posted.contains(QStringLiteral("dataReFetched")); }));
    EXPECT_EQ(store().appData()->nwLogArray(), (QList<QLX_NWLogPtr>{mar, jan}));
    EXPECT_EQ(store().chartNwLogArray(), (QList<QLX_NWLogPtr>{jan, mar}));
    EXPECT_EQ(table->recordsModel()->rowCount(), 2);
    EXPECT_TRUE(testsupport::waitUntil([this] { return !shown(table->AskDeletePopover()); }));

    QFile file(dataFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonArray saved = QJsonDocument::fromJson(file.readAll()).object().value("nw_logs").toArray();
    ASSERT_EQ(saved.size(), 2);
    for (const QJsonValue &record : saved)
        EXPECT_NE(record.toObject().value("month").toInt(), 2);
    Q_UNUSED(feb);
}

TEST_F(RecordsTable, DeleteWithoutASelectionDoesNothing)
{
    const auto cash = addAsset(QStringLiteral("Cash"));
    addRecord(2026, 1, {makeLog(cash, 1)});
    reload();
    table->deleteNewRecordClickHandler();
    EXPECT_FALSE(shown(table->AskDeletePopover()));
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("nwRecordDelete"));
    EXPECT_EQ(store().appData()->nwLogArray().size(), 1);
}

TEST_F(RecordsTable, AddWithoutCategoriesWarnsInstead)
{
    table->addButton()->click();
    ASSERT_TRUE(shown(table->CategoryWarningPopover()));
    EXPECT_TRUE(qobject_cast<NoCategoriesWarningViewController *>(table->CategoryWarningPopover()->contentView()));
    EXPECT_FALSE(table->EditNWRecordPopover());
    // The menu command toggles it the same way.
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("AddNewRecord"));
    EXPECT_TRUE(testsupport::waitUntil([this] { return !shown(table->CategoryWarningPopover()); }));
}

TEST_F(RecordsTable, AddAndEditShareOneEditorThatTheyToggle)
{
    const auto cash = addAsset(QStringLiteral("Cash"));
    addRecord(2026, 1, {makeLog(cash, 10)});
    const auto newest = addRecord(2026, 2, {makeLog(cash, 20)});
    reload();

    platform::NotificationCenter::defaultCenter().post(QStringLiteral("AddNewRecord"));
    ASSERT_TRUE(shown(table->EditNWRecordPopover()));
    NWEntryViewController *editor = openEditor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->previousEntry(), newest);
    EXPECT_FALSE(editor->nwLogRecord());
    EXPECT_EQ(editor->model().records(RecordEditorModel::Side::Assets).first().categoryValue, 20);

    // Add again closes it and opens nothing.
    table->addButton()->click();
    EXPECT_TRUE(testsupport::waitUntil([this] { return !table->EditNWRecordPopover(); }));

    // A double click edits the record of that row; Add then closes that editor.
    const QRect row = table->tableView()->visualRect(table->recordsModel()->index(1));
    // A real double click: press, release, then the double-click event and its release.
    QTest::mouseClick(table->tableView()->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    QTest::mouseDClick(table->tableView()->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    ASSERT_TRUE(shown(table->EditNWRecordPopover()));
    ASSERT_TRUE(openEditor());
    EXPECT_EQ(openEditor()->nwLogRecord(), store().appData()->nwLogArray().at(1));
    table->addButton()->click();
    EXPECT_TRUE(testsupport::waitUntil([this] { return !table->EditNWRecordPopover(); }));
}

TEST_F(RecordsTable, KeysOnTheSelectedRowEditOrAskToDeleteAndTabLeavesTheTable)
{
    const auto cash = addAsset(QStringLiteral("Cash"));
    addRecord(2026, 1, {makeLog(cash, 10)});
    addRecord(2026, 2, {makeLog(cash, 20)});
    addRecord(2026, 3, {makeLog(cash, 30)});
    reload();
    QWidget *rows = table->tableView();
    rows->setFocus(Qt::TabFocusReason);
    // Nothing selected yet: the keys do nothing.
    QTest::keyClick(rows, Qt::Key_Return);
    EXPECT_FALSE(table->EditNWRecordPopover());

    selectRow(0);
    QTest::keyClick(rows, Qt::Key_Down);
    QTest::keyClick(rows, Qt::Key_Down);
    ASSERT_EQ(table->tableView()->selectedRow(), 2);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_F2}) {
        SCOPED_TRACE(key);
        QTest::keyClick(rows, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        ASSERT_TRUE(shown(table->EditNWRecordPopover()));
        ASSERT_TRUE(openEditor());
        EXPECT_EQ(openEditor()->nwLogRecord(), store().appData()->nwLogArray().at(2));
        table->editButton()->click();
        ASSERT_TRUE(testsupport::waitUntil([this] { return !table->EditNWRecordPopover(); }));
        rows->setFocus(Qt::TabFocusReason);
    }

    QTest::keyClick(rows, Qt::Key_Delete);
    EXPECT_TRUE(shown(table->AskDeletePopover()));
    EXPECT_EQ(store().appData()->nwLogArray().size(), 3);
    table->AskDeletePopover()->forceClosePopover();

    // Tab moves the keyboard on to the command bar's buttons, left to right, not to another
    // row; Space presses the button that has it.
    rows->setFocus(Qt::TabFocusReason);
    QTest::keyClick(rows, Qt::Key_Tab);
    EXPECT_EQ(table->tableView()->selectedRow(), 2);
    EXPECT_EQ(QApplication::focusWidget(), table->editButton());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), table->addButton());
    QTest::keyClick(table->addButton(), Qt::Key_Space);
    EXPECT_TRUE(shown(table->EditNWRecordPopover()));
}

TEST_F(RecordsTable, RateWarningShowsOnceAfterAFailedDownload)
{
    EXPECT_FALSE(table->warningButton()->isVisibleTo(table));
    store().setExchangeRateIsUpToDate(false);
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("ExchangeRateParserDone"));
    EXPECT_TRUE(table->showWarning());
    EXPECT_TRUE(table->warningButton()->isVisibleTo(table));
    EXPECT_EQ(table->warningMessage(), QStringLiteral("Unable to refresh foreign currency exchange rates! (network?)"));

    table->warningButton()->click();
    ASSERT_TRUE(shown(table->SimpleAlert()));
    auto *message = qobject_cast<SimpleAlertViewController *>(table->SimpleAlert()->contentView());
    ASSERT_TRUE(message);
    EXPECT_EQ(message->alertCtl()->text(), table->warningMessage());
    EXPECT_FALSE(table->warningButton()->isVisibleTo(table));

    store().setExchangeRateIsUpToDate(true);
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("ExchangeRateParserDone"));
    EXPECT_FALSE(table->showWarning());
    EXPECT_EQ(table->warningMessage(), QString());
}

// A new user's first record, from an empty data folder to a restart.
TEST_F(RecordsTable, FirstRecordSurvivesARestart)
{
    ASSERT_FALSE(QFile::exists(dataFilePath()));
    const auto savings = addAsset(QStringLiteral("Savings"));
    const auto card = addLiability(QStringLiteral("Credit card"));
    ASSERT_EQ(testsupport::saveAndWait(store()), QString());
    reload();

    table->addButton()->click();
    ASSERT_TRUE(shown(table->EditNWRecordPopover()));
    NWEntryViewController *editor = openEditor();
    ASSERT_TRUE(editor);
    auto type = [](NWTableTextField *field, const QString &text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Tab);
    };
    type(editor->cellAt(RecordEditorModel::Side::Assets, 0)->valueLabel(), QStringLiteral("15000"));
    type(editor->cellAt(RecordEditorModel::Side::Liabilities, 0)->valueLabel(), QStringLiteral("2500.5"));
    editor->saveButton()->click();
    ASSERT_TRUE(testsupport::waitUntil([this] { return m_posted.contains(QStringLiteral("nwRecordSave")); }));
    EXPECT_TRUE(testsupport::waitUntil([this] { return !table->EditNWRecordPopover(); }));
    EXPECT_EQ(table->recordsModel()->rowCount(), 1);

    const QString savingsID = savings->ID().value();
    const QString cardID = card->ID().value();
    openStore(); // the application starts again over the same folder
    ASSERT_EQ(store().appData()->nwLogArray().size(), 1);
    const QLX_NWLogPtr record = store().appData()->nwLogArray().first();
    EXPECT_EQ(record->year(), 2026);
    EXPECT_EQ(record->month(), 3);
    EXPECT_EQ(record->assets(), 15000);
    EXPECT_EQ(record->liabilities(), 2500.5);
    EXPECT_EQ(record->nw(), 12499.5);
    ASSERT_EQ(record->assetLogs().size(), 1);
    EXPECT_EQ(record->assetLogs().first()->categoryID(), savingsID);
    EXPECT_EQ(record->liabilityLogs().first()->categoryID(), cardID);
    EXPECT_EQ(record->liabilityLogs().first()->value(), 2500.5);
}

} // namespace

// ---- One editor for every opening ------------------------------------------------------

class KeptEditor : public RecordsTable {
protected:
    void SetUp() override
    {
        RecordsTable::SetUp();
        cash = addAsset(QStringLiteral("Cash"));
        card = addLiability(QStringLiteral("Card"));
        january = addRecord(2026, 1, {makeLog(cash, 10)}, {makeLog(card, 1)});
        addRecord(2026, 2, {makeLog(cash, 20)}, {makeLog(card, 2)});
        march = addRecord(2026, 3, {makeLog(cash, 30)}, {makeLog(card, 3)});
        reload();
    }

    // Edit on the row, and the editor that opened.
    NWEntryViewController *editRow(int row)
    {
        selectRow(row);
        table->editButton()->click();
        if (!shown(table->EditNWRecordPopover()))
            return nullptr;
        table->EditNWRecordPopover()->popoverWindow()->finishAnimations();
        return openEditor();
    }
    void cancel(NWEntryViewController *editor)
    {
        editor->cancelButton()->click();
        ASSERT_TRUE(testsupport::waitUntil([this] { return !table->EditNWRecordPopover(); }));
    }
    static QStringList shownTexts(NWEntryViewController *editor)
    {
        QStringList texts{editor->titleLabel()->text(), editor->noteLabel()->text(), editor->totalNWLabel()->text()};
        for (auto side : {RecordEditorModel::Side::Assets, RecordEditorModel::Side::Liabilities})
            for (int row = 0; row < editor->tableFor(side)->model()->rowCount(); ++row)
                texts << editor->cellAt(side, row)->valueLabel()->text();
        texts << QString::number(editor->monthTableView()->selectedRow())
              << QString::number(editor->yearTableView()->selectedRow());
        return texts;
    }

    // The kept editor, made in the idle turns after the table.
    NWEntryViewController *madeAhead()
    {
        platform::IdleTurns::finishAll();
        return window.findChild<NWEntryViewController *>();
    }

    // The assets the store holds for that month.
    static double assetsOf(int month) { return NWData::shared().nwLogWithYear(2026, month)->assets().value_or(-1); }

    QLX_CategoryPtr cash, card;
    QLX_NWLogPtr january, march;
};

TEST_F(KeptEditor, EachOpeningShowsItsOwnRecordInTheSameEditorAndWindow)
{
    NWEntryViewController *editor = editRow(0);
    ASSERT_TRUE(editor);
    PopoverController *popover = table->EditNWRecordPopover();
    PopoverWindow *layer = popover->popoverWindow();
    EXPECT_EQ(editor->nwLogRecord(), march);
    NWTableTextField *field = editor->cellAt(RecordEditorModel::Side::Assets, 0)->valueLabel();
    EXPECT_EQ(QApplication::focusWidget(), field);
    // Typed and given up; another period chosen that a record holds, and refused for it.
    QTest::keyClicks(field, QStringLiteral("999"));
    editor->monthTableView()->setRowSelected(1);
    EXPECT_TRUE(editor->errorLabel()->isVisible());
    cancel(editor);
    EXPECT_EQ(assetsOf(3), 30);

    // January, in the same editor and popover, shows what a fresh editor shows for it.
    ASSERT_EQ(editRow(2), editor);
    EXPECT_EQ(table->EditNWRecordPopover(), popover);
    EXPECT_EQ(popover->popoverWindow(), layer);
    EXPECT_EQ(editor->nwLogRecord(), january);
    EXPECT_EQ(editor->model().records(RecordEditorModel::Side::Assets).first().categoryValue, 10);
    EXPECT_FALSE(editor->errorLabel()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), editor->cellAt(RecordEditorModel::Side::Assets, 0)->valueLabel());
    {
        NWEntryViewController fresh;
        fresh.setValuesForNWLog(january);
        EXPECT_EQ(shownTexts(editor), shownTexts(&fresh));
    }

    // Saved through the kept editor: that record only, and the popover closes.
    field = editor->cellAt(RecordEditorModel::Side::Assets, 0)->valueLabel();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("15"));
    QTest::keyClick(field, Qt::Key_Tab);
    editor->saveButton()->click();
    ASSERT_TRUE(testsupport::waitUntil([this] { return m_posted.contains(QStringLiteral("nwRecordSave")); }));
    ASSERT_TRUE(testsupport::waitUntil([this] { return !table->EditNWRecordPopover(); }));
    EXPECT_EQ(assetsOf(1), 15);
    EXPECT_EQ(assetsOf(3), 30);

    // Add opens it once more, for a new record that starts from the newest.
    table->addButton()->click();
    ASSERT_TRUE(shown(table->EditNWRecordPopover()));
    EXPECT_EQ(openEditor(), editor);
    EXPECT_FALSE(editor->nwLogRecord());
    EXPECT_EQ(editor->previousEntry(), march);
    EXPECT_EQ(editor->titleLabel()->text(), QStringLiteral("NEW"));
    EXPECT_EQ(editor->model().records(RecordEditorModel::Side::Assets).first().categoryValue, 30);
}

TEST_F(KeptEditor, PressedAgainWhileItsCloseFadesItOpensForTheNewRow)
{
    NWEntryViewController *editor = editRow(0);
    ASSERT_TRUE(editor);
    PopoverWindow *layer = table->EditNWRecordPopover()->popoverWindow();
    // Edit again closes it; a third press comes while it still fades out.
    table->editButton()->click();
    ASSERT_EQ(table->EditNWRecordPopover(), nullptr);
    ASSERT_TRUE(layer->isAnimating());
    ASSERT_EQ(editRow(2), editor);
    EXPECT_EQ(editor->nwLogRecord(), january);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(layer->alphaValue(), 1.0);
    EXPECT_EQ(QApplication::focusWidget(), editor->cellAt(RecordEditorModel::Side::Assets, 0)->valueLabel());
}

TEST_F(KeptEditor, ItsCategoryTablesGoBackToThePoolWhileItIsClosed)
{
    CategoryTablePool *pool = CategoryTablePool::shared();
    ASSERT_TRUE(pool);
    NWEntryViewController *editor = editRow(1);
    ASSERT_TRUE(editor);
    EXPECT_EQ(pool->parkedRowCount(CategoryTablePool::Assets), 0);
    cancel(editor);
    // Another editor (a category's page, a chart) finds the rows made.
    EXPECT_EQ(pool->parkedRowCount(CategoryTablePool::Assets), 1);
    EXPECT_EQ(pool->parkedRowCount(CategoryTablePool::Liabilities), 1);
    EXPECT_EQ(editor->tableFor(RecordEditorModel::Side::Assets), nullptr);
    {
        NWEntryViewController other;
        EXPECT_EQ(other.assetsTableView()->model()->rowCount(), 1);
    }
    // And the kept editor takes them again at its next opening.
    ASSERT_EQ(editRow(1), editor);
    EXPECT_EQ(pool->parkedRowCount(CategoryTablePool::Assets), 0);
    EXPECT_EQ(editor->model().records(RecordEditorModel::Side::Liabilities).first().categoryValue, 2);
}

TEST_F(KeptEditor, IsMadeInIdleTurnsSoThatTheFirstOpeningOnlyShowsIt)
{
    NWEntryViewController *prepared = madeAhead();
    ASSERT_TRUE(prepared);
    EXPECT_FALSE(prepared->isVisible());
    // It holds no category tables until it opens: other editors find them in the pool.
    EXPECT_EQ(prepared->tableFor(RecordEditorModel::Side::Assets), nullptr);
    EXPECT_EQ(editRow(0), prepared);
    EXPECT_EQ(prepared->nwLogRecord(), march);
}

// With the kept editor, the memory of its first fade in is made ready in idle turns, at the
// size it shows at: the turn that shows it copies what lies beneath into memory touched
// before, not fresh.
TEST_F(KeptEditor, TheMemoryOfItsFirstFadeInIsReadyAtTheSizeItShowsAt)
{
    // Taller than the windows of the tests before: no fade of theirs left memory this large.
    window.resize(1100, 1180);
    NWEntryViewController *prepared = madeAhead();
    ASSERT_TRUE(prepared);
    PopoverWindow *popoverWindow = enclosingPopoverWindow(prepared);
    ASSERT_TRUE(popoverWindow && popoverWindow->popoverController());
    const PopoverController *controller = popoverWindow->popoverController();
    // As wide as its content with an arrow on either side, as tall as the window, which the
    // rows of a record may make it.
    const qreal ratio = popoverWindow->devicePixelRatioF();
    const QSize largest = (QSizeF(controller->contentSize().width() + 2 * controller->arrowSize().width(),
                                  window.height()) * ratio).toSize();
    EXPECT_GE(FadeLayer::readyStores(largest), 2);

    ASSERT_EQ(editRow(0), prepared);
    const QSize shown = (QSizeF(popoverWindow->size()) * ratio).toSize();
    EXPECT_LE(shown.width(), largest.width());
    EXPECT_LE(shown.height(), largest.height());
    cancel(prepared);
}

// A kept editor opening while its tables are laid out ahead keeps them for that opening;
// they go back to the pool at its close as at any other.
TEST_F(KeptEditor, AnOpeningWhileItsTablesAreLaidOutAheadKeepsThem)
{
    NWEntryViewController *prepared = madeAhead();
    ASSERT_TRUE(prepared);
    ASSERT_TRUE(prepared->layOutTablesAhead());
    ASSERT_NE(prepared->tableFor(RecordEditorModel::Side::Assets), nullptr);

    ASSERT_EQ(editRow(0), prepared);
    EXPECT_FALSE(prepared->layOutTablesAhead());
    HoverEditTableView *assets = prepared->tableFor(RecordEditorModel::Side::Assets);
    ASSERT_NE(assets, nullptr);
    EXPECT_TRUE(assets->isVisible());
    EXPECT_EQ(assets->cellAt(0)->valueLabel()->text(), prepared->model().valueText(RecordEditorModel::Side::Assets, 0));
    cancel(prepared);
    EXPECT_EQ(CategoryTablePool::shared()->parkedRowCount(CategoryTablePool::Assets), 1);
}

namespace {

// Counts what the rows of the record editor's tables, and their fields, are sent.
struct RowEvents : QObject {
    int resized = 0;
    int shownOneByOne = 0;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool row = qobject_cast<NWCategoryLogCellView *>(watched)
                         || qobject_cast<NWCategoryLogCellView *>(watched->parent());
        if (row && event->type() == QEvent::Resize)
            ++resized;
        if (row && event->type() == QEvent::ShowToParent)
            ++shownOneByOne;
        return false;
    }
};

int recordEditorsMade()
{
    const QWidgetList widgets = QApplication::allWidgets();
    return int(std::count_if(widgets.cbegin(), widgets.cend(),
                             [](QWidget *w) { return qobject_cast<NWEntryViewController *>(w); }));
}

} // namespace

// The kept editor lays its category tables out ahead, hidden, at the size it shows at: its
// first opening neither resizes the rows in sight nor shows them one by one, and each shows
// in its row across the table's width.
TEST_F(RecordsTable, AKeptEditorsFirstOpeningFindsItsRowsLaidOutAtItsSize)
{
    // Room for the editor, and more accounts than it shows at once.
    window.resize(1000, 760);
    QList<QLX_CategoryLogPtr> logs;
    for (int i = 0; i < 40; ++i)
        logs << makeLog(addAsset(QStringLiteral("Savings account %1 at the cooperative bank 🏦").arg(i)), 100.0 * i - 250);
    const QLX_CategoryPtr card = addLiability(QStringLiteral("Card"));
    addRecord(2026, 1, logs, {makeLog(card, 1)});
    // The table made once the archive is in, as the window's panes are.
    delete table;
    table = new TableBaseViewController;
    window.layout()->addWidget(table);
    platform::IdleTurns::finishAll();

    selectRow(0);
    RowEvents events;
    qApp->installEventFilter(&events);
    table->editButton()->click();
    qApp->removeEventFilter(&events);
    NWEntryViewController *editor = openEditor();
    ASSERT_TRUE(editor && editor->isVisible());
    EXPECT_EQ(events.resized, 0);
    EXPECT_EQ(events.shownOneByOne, 0);

    HoverEditTableView *assets = editor->tableFor(RecordEditorModel::Side::Assets);
    const int inSight = assets->rowAt(assets->viewport()->height() - 1) + 1;
    ASSERT_GT(inSight, 0);
    ASSERT_LT(inSight, 40) << "the editor has room for every row";
    for (int row = 0; row < inSight; ++row) {
        const NWCategoryLogCellView *cell = assets->cellAt(row);
        EXPECT_TRUE(cell->isVisible()) << row;
        EXPECT_EQ(cell->geometry(), assets->visualRect(assets->model()->index(row, 0))) << row;
        EXPECT_EQ(cell->width(), assets->viewport()->width()) << row;
    }
}

// A records table made before it has a place in a window (as the dashboard's panes are made
// ahead) makes its kept editor only once it is placed, in that window: the first opening
// does not move the editor's popover into the window, with its whole tree.
TEST_F(RecordsTable, AKeptEditorIsMadeInTheWindowItsOwnerIsPlacedIn)
{
    const auto cash = addAsset(QStringLiteral("Cash"));
    addRecord(2026, 1, {makeLog(cash, -40)}, {});
    platform::IdleTurns::finishAll();
    const int editorsBefore = recordEditorsMade();

    auto *loose = new TableBaseViewController;
    reload();
    platform::IdleTurns::finishAll();
    EXPECT_EQ(recordEditorsMade(), editorsBefore) << "made while its owner had no window";

    window.layout()->addWidget(loose);
    platform::IdleTurns::finishAll();
    EXPECT_EQ(recordEditorsMade(), editorsBefore + 1);
    const QList<PopoverWindow *> popovers = window.findChildren<PopoverWindow *>(Qt::FindDirectChildrenOnly);
    const bool inTheWindow = std::any_of(popovers.cbegin(), popovers.cend(), [loose](PopoverWindow *p) {
        return p->popoverController() && p->popoverController()->parent() == loose;
    });
    EXPECT_TRUE(inTheWindow);

    struct Moves : QObject {
        int popovers = 0;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::ParentChange && qobject_cast<PopoverWindow *>(watched))
                ++popovers;
            return false;
        }
    } moves;
    const QRect first = loose->tableView()->visualRect(loose->recordsModel()->index(0));
    QTest::mouseClick(loose->tableView()->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
    qApp->installEventFilter(&moves);
    loose->editButton()->click();
    qApp->removeEventFilter(&moves);
    ASSERT_TRUE(shown(loose->EditNWRecordPopover()));
    EXPECT_EQ(moves.popovers, 0);
    loose->EditNWRecordPopover()->forceClosePopover();
    delete loose;
}

TEST_F(RecordsTable, AnOpeningShowsItsRecordInTheRowsInSightAtOnceAndFillsTheRestAfter)
{
    // More accounts than the editor has room for, and two months that differ in each.
    QList<QLX_CategoryLogPtr> january, february;
    for (int i = 0; i < 60; ++i) {
        const QLX_CategoryPtr account = addAsset(QStringLiteral("Account %1").arg(i));
        january << makeLog(account, 10 + i);
        february << makeLog(account, 1000 + i);
    }
    const QLX_CategoryPtr card = addLiability(QStringLiteral("Card"));
    addRecord(2026, 1, january, {makeLog(card, 1)});
    addRecord(2026, 2, february, {makeLog(card, 2)});
    reload();
    using Side = RecordEditorModel::Side;
    // The rows of the table as they show now, none filled on the way.
    const auto shownValues = [](NWEntryViewController *editor, int rows) {
        QStringList values;
        for (int row = 0; row < rows; ++row)
            values << editor->tableFor(Side::Assets)->cellAt(row)->valueLabel()->text();
        return values;
    };
    const auto modelValues = [](NWEntryViewController *editor, int rows) {
        QStringList values;
        for (int row = 0; row < rows; ++row)
            values << editor->model().valueText(Side::Assets, row);
        return values;
    };

    // January first, so that every row the editor keeps shows January.
    selectRow(1);
    table->editButton()->click();
    NWEntryViewController *editor = openEditor();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(testsupport::waitUntil([&] { return editor->allRowsFilled(); }));
    const QStringList januaryRows = shownValues(editor, 60);
    editor->cancelButton()->click();
    ASSERT_TRUE(testsupport::waitUntil([this] { return !table->EditNWRecordPopover(); }));

    // February: as the editor shows, before any other turn, the rows in sight are February's.
    selectRow(0);
    table->editButton()->click();
    ASSERT_EQ(openEditor(), editor);
    HoverEditTableView *assets = editor->tableFor(Side::Assets);
    const int inSight = assets->rowAt(assets->viewport()->height() - 1) + 1;
    ASSERT_GT(inSight, 0);
    ASSERT_LT(inSight, 60) << "the editor has room for every row";
    ASSERT_NE(modelValues(editor, inSight), januaryRows.mid(0, inSight));
    EXPECT_EQ(shownValues(editor, inSight), modelValues(editor, inSight));
    EXPECT_FALSE(editor->allRowsFilled());
    // The rest follow in the turns after, before anyone could scroll to them.
    ASSERT_TRUE(testsupport::waitUntil([&] { return editor->allRowsFilled(); }));
    EXPECT_EQ(shownValues(editor, 60), modelValues(editor, 60));
}
