// The tag filter and the generic pick list.
#include "CategoriesFixture.h"

#include "categories/GenericSelCellView.h"
#include "categories/GenericSelectionVC.h"
#include "categories/NWTagSelectionCellView.h"
#include "categories/TagsFilterController.h"
#include "platform/NotificationCenter.h"
#include "widgets/AvatarImageView.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QTest>

using TagFilter = CategoriesFixture;

// Drives the tag filter and the pick list through their own widgets and handlers, then compares
// what they show with what reaches the store, the preferences and the notification centre. The
// filter test counts posts recorded by the fixture. The pick list tests build records in memory,
// hand them over, call reloadData and only then look at rows, searches or picks. Those that listen
// for a pick or a close add their own observer and take it off again at the end.
TEST_F(TagFilter, ChecksAreStoredAlwaysAndPostedOnlyWhileTheSwitchIsOn)
{
    auto home = store().insertNewTag("Home", "", "GREEN");
    auto car = store().insertNewTag("Car", "", "RED");
    // Stored as on before the controller is built, so the unchecked switch below shows that
    // opening the filter does not restore this key.
    preferences().setValue("TagFilterOnKey", true);
    TagsFilterController filter;
    EXPECT_FALSE(filter.filterAllCtl()->isChecked()) << "each opening starts off";
    EXPECT_TRUE(filter.tableView()->isEnabled());
    EXPECT_EQ(filter.tableView()->selectionMode(), QAbstractItemView::NoSelection);

    auto *cell = qobject_cast<NWTagSelectionCellView *>(filter.tableView()->itemWidget(filter.tableView()->item(0)));
    ASSERT_TRUE(cell);
    cell->tagCheckBox()->click();
    // The click reaches both the store and the preferences although the switch is off; only the
    // notification is held back.
    EXPECT_EQ(store().selectedTagIDs(), QStringList{*home->ID()});
    EXPECT_EQ(preferences().stringListValue("NWFilterIDArrayKey"), QStringList{*home->ID()});
    EXPECT_EQ(m_posted.count("TagFilterChanged"), 0);
    // Row 0 is already checked by the click above, so this repeats the same ID and the stored list
    // must stay free of duplicates.
    filter.tagRowCheckHandler(0, true);
    EXPECT_EQ(store().selectedTagIDs().size(), 1) << "a second check keeps one copy";

    // The running count of posts is 0 while off, 1 for switching on, 2 for the check of row 1, and
    // 3 for switching off again.
    filter.filterAllCtl()->click();
    EXPECT_EQ(m_posted.count("TagFilterChanged"), 1);
    EXPECT_EQ(preferences().boolValue("TagFilterOnKey"), true);
    EXPECT_EQ(filter.tableView()->selectionMode(), QAbstractItemView::SingleSelection);
    filter.tagRowCheckHandler(1, true);
    EXPECT_EQ(m_posted.count("TagFilterChanged"), 2);
    // IDs stand in the order in which they were checked: Home first, then Car.
    EXPECT_EQ(store().selectedTagIDs(), (QStringList{*home->ID(), *car->ID()}));
    filter.filterAllCtl()->click();
    EXPECT_EQ(m_posted.count("TagFilterChanged"), 3);
    EXPECT_TRUE(filter.grab().save(testsupport::outputPath("tag-filter.png")));
    // Two tags give rows 0 and 1, so row 5 must be ignored rather than used as an index.
    filter.tagRowCheckHandler(5, true);
    EXPECT_EQ(store().selectedTagIDs().size(), 2) << "a row beyond the tags changes nothing";
}

class PickList : public CategoriesFixture {
protected:
    static GenericSelectionRecords records(std::initializer_list<const char *> names)
    {
        GenericSelectionRecords list;
        for (const char *name : names) {
            auto record = std::make_shared<GenericSelectionRecord>();
            record->name = QString::fromUtf8(name);
            // The ID repeats the name, so two equal names in one list would also share an ID.
            record->ID = record->name;
            list.append(record);
        }
        return list;
    }
    // Reads the records left after the search, in shown order, not the full list that was handed
    // in.
    static QStringList shownNames(const GenericSelectionVC &pick)
    {
        QStringList names;
        for (const auto &record : pick.displayedRecords())
            names.append(record->name);
        return names;
    }
};

TEST_F(PickList, SearchIgnoresCaseAndAccentsAndTakesQuotesLiterally)
{
    GenericSelectionVC pick;
    pick.setSelectionRecords(records({"Peso", "PESETA", "Crème", "Écu", "O'Brien", "Dollar", ""}));
    pick.reloadData();
    // The record with the empty name gets a row too, which makes seven.
    EXPECT_EQ(pick.mainTableView()->count(), 7);
    struct Case {
        const char *text;
        // "Dollar" has no e in any form and drops out, while "O'Brien" stays for the e in "Brien".
        // The nameless record comes back only when the search text is empty.
        QStringList expected;
    } cases[] = {{"é", {"Peso", "PESETA", "Crème", "Écu", "O'Brien"}},
                 {"E", {"Peso", "PESETA", "Crème", "Écu", "O'Brien"}},
                 {"É", {"Peso", "PESETA", "Crème", "Écu", "O'Brien"}},
                 {"'", {"O'Brien"}},
                 {"zz", {}},
                 {"", {"Peso", "PESETA", "Crème", "Écu", "O'Brien", "Dollar", ""}}};
    for (const Case &c : cases) {
        // Setting the text is enough to filter again; reloadData is not called between cases.
        pick.searchField()->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(shownNames(pick), c.expected) << c.text;
        EXPECT_EQ(pick.mainTableView()->count(), c.expected.size());
    }
}

TEST_F(PickList, SingleChoicePostsOnlyTheLatestPick)
{
    GenericSelectionVC pick;
    pick.setSelectionRecords(records({"Euro", "Dollar"}));
    pick.reloadData();
    // isVisibleTo asks whether the button would show if the pick list did, so the test needs no
    // window on screen.
    EXPECT_FALSE(pick.selectBtn()->isVisibleTo(&pick));
    EXPECT_TRUE(pick.closeBtn2()->isVisibleTo(&pick));
    GenericSelectionRecords last;
    QObject owner;
    platform::NotificationCenter::defaultCenter().addObserver(&owner, "GenericSelectSelected", [&](const auto &n) {
        // In single choice the notification carries the chosen records themselves. The template
        // keyword is needed because the type of n is deduced by the generic lambda.
        last = n.object.template value<GenericSelectionRecords>();
    });
    pick.mainTableView()->setCurrentRow(0);
    ASSERT_EQ(last.size(), 1);
    EXPECT_EQ(last[0]->name, "Euro");
    // Moving to the second row must replace the first pick: a list of two here would mean that
    // picks add up.
    pick.mainTableView()->setCurrentRow(1);
    ASSERT_EQ(last.size(), 1);
    EXPECT_EQ(last[0]->name, "Dollar");
    EXPECT_TRUE(pick.selectionMade());
    // The observer writes into locals of this test, so it leaves the shared centre before they go
    // out of scope.
    platform::NotificationCenter::defaultCenter().removeObserver(&owner);
}

TEST_F(PickList, MultipleChoiceConfirmsRowsTheSearchHides)
{
    GenericSelectionVC pick;
    pick.setMultiSelect(true);
    pick.setSelectionRecords(records({"Euro", "Dollar", "Yen"}));
    pick.reloadData();
    // The row counts the rows shown at the time of the call, so after a search the same number can
    // mean another record.
    auto cellAt = [&](int row) {
        return qobject_cast<GenericSelCellView *>(pick.mainTableView()->itemWidget(pick.mainTableView()->item(row)));
    };
    cellAt(0)->selectCtl()->click();
    pick.searchField()->setText("Yen");
    pick.mainTableView()->setCurrentRow(0); // a click toggles the row's box
    // Row 0 of the filtered list is "Yen", which is still index 2 of the full list.
    EXPECT_TRUE(pick.selectionRecords()[2]->isSelected);
    QObject *posted = nullptr;
    QObject owner;
    platform::NotificationCenter::defaultCenter().addObserver(&owner, "GenericSelectSelected",
                                                              [&](const auto &n) { posted = n.objectPointer(); });
    pick.selectBtn()->click();
    // In multiple choice the posted object is the pick list, and the receiver reads
    // selectedRecords from it.
    EXPECT_EQ(posted, &pick);
    // "Euro" was ticked before the search hid it and still counts; the result keeps the order of
    // the full list.
    ASSERT_EQ(pick.selectedRecords().size(), 2);
    EXPECT_EQ(pick.selectedRecords()[0]->name, "Euro");
    EXPECT_EQ(pick.selectedRecords()[1]->name, "Yen");
    platform::NotificationCenter::defaultCenter().removeObserver(&owner);
}

TEST_F(PickList, PicturesEmojiAndTheEmptySetting)
{
    GenericSelectionVC pick;
    GenericSelectionRecords list = records({"Flag", "Picture", "Plain"});
    list[0]->emoji = QStringLiteral("\U0001F1EA\U0001F1FA");
    list[1]->image = QImage(8, 8, QImage::Format_RGB32);
    // A QImage made from a size alone has undefined pixels, so it is filled before being compared
    // and drawn.
    list[1]->image.fill(Qt::red);
    pick.setSelectionRecords(list);
    pick.reloadData();
    auto cellAt = [&](int row) {
        return qobject_cast<GenericSelCellView *>(pick.mainTableView()->itemWidget(pick.mainTableView()->item(row)));
    };
    // An emoji takes the place of the picture field, whereas a record with neither keeps the field
    // with a null image, as row 2 shows.
    EXPECT_FALSE(cellAt(0)->photoField()->isVisibleTo(&pick));
    EXPECT_EQ(cellAt(0)->emojiFld()->text(), list[0]->emoji);
    EXPECT_TRUE(cellAt(1)->photoField()->isVisibleTo(&pick));
    EXPECT_EQ(cellAt(1)->photoField()->avImage(), list[1]->image);
    EXPECT_TRUE(cellAt(2)->photoField()->isVisibleTo(&pick));
    EXPECT_TRUE(cellAt(2)->photoField()->avImage().isNull());

    pick.setViewTitle("Select currency");
    pick.reloadData();
    EXPECT_TRUE(pick.grab().save(testsupport::outputPath("pick-list.png")));
    // With this name set, the picture field goes away in every row, even row 1, whose record has
    // an image of its own.
    pick.setUnknownImageName("Empty");
    pick.reloadData();
    for (int row = 0; row < 3; ++row)
        EXPECT_FALSE(cellAt(row)->photoField()->isVisibleTo(&pick)) << row;

    QObject *closed = nullptr;
    QObject owner;
    platform::NotificationCenter::defaultCenter().addObserver(&owner, "GenericSelectClosed",
                                                              [&](const auto &n) { closed = n.objectPointer(); });
    pick.closeBtn2()->click();
    EXPECT_EQ(closed, &pick);
    platform::NotificationCenter::defaultCenter().removeObserver(&owner);
}
