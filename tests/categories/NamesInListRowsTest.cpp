// Names in the category, tag and type lists, and in the tag tokens under a category: a
// name too long for its row ends in "…" cut between whole characters (emoji with joiners,
// skin tones, flags, combining marks, Thai, Devanagari), and the whole name is the tooltip
// over it.
#include "HardNames.h"
#include "TestSupport.h"

#include "categories/CategoryRoles.h"
#include "categories/MasterListModel.h"
#include "categories/NWCategoryCellView.h"
#include "categories/NWTagCellView.h"
#include "widgets/TokenAttachmentCell.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QListView>
#include <QStandardItemModel>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

// A list of one row per hard name, `width` wide, drawn by `delegate`.
class NamesInRows {
public:
    // The fill function puts the name into whichever roles the delegate reads, so one list serves
    // both kinds of cell. The view does not own its delegate, which must therefore outlive this
    // object; the tests declare the delegate first.
    NamesInRows(QStyledItemDelegate *delegate, int width, const std::function<void(QStandardItem *, const QString &)> &fill)
    {
        for (const QString &name : hardnames::all()) {
            auto *item = new QStandardItem;
            fill(item, name);
            model.appendRow(item);
        }
        view.setModel(&model);
        view.setItemDelegate(delegate);
        view.resize(width, 800);
        view.show();
        // Rows and tooltips are only asked for once the window is exposed. An EXPECT is used
        // because a GoogleTest ASSERT cannot return from a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    // Rebuilds the option a view hands to its delegate, so that a cell's parts can be computed
    // without painting.
    QStyleOptionViewItem option(int row)
    {
        QStyleOptionViewItem option;
        option.initFrom(view.viewport());
        option.font = view.font();
        option.fontMetrics = QFontMetrics(option.font);
        // Set after initFrom, which fills in the whole viewport's rectangle; the cell needs that
        // of its own row.
        option.rect = view.visualRect(model.index(row, 0));
        option.widget = &view;
        return option;
    }

    // The tooltip shown for a pointer resting at `point` of the list (a tip shown before may
    // still be fading out: a name drawn whole must not find its own name there).
    QString toolTipAt(const QPoint &point)
    {
        // Sent to the viewport, where an item view receives help events and passes them to the
        // delegate. The point is in viewport coordinates, like the boxes computed from option().
        QHelpEvent event(QEvent::ToolTip, point, view.viewport()->mapToGlobal(point));
        QApplication::sendEvent(view.viewport(), &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }

    // Declared before the view, so it is destroyed after it.
    QStandardItemModel model;
    QListView view;
};

// One text of a row: as stored, as the cell draws it, the box it is drawn in and the font to
// measure it with.
struct Shown {
    QString whole, shown;
    QRect box;
    QFont font;
};

void expectWholeOrShortenedWithTip(NamesInRows &rows, const Shown &name)
{
    SCOPED_TRACE(name.whole.toStdString() + " drawn as " + name.shown.toStdString());
    EXPECT_TRUE(hardnames::wholeOrCutBetweenCharacters(name.shown, name.whole));
    // Where not one letter fits, the "…" alone still says something is there.
    if (name.shown != QString(QChar(0x2026)))
        EXPECT_LE(QFontMetricsF(name.font).horizontalAdvance(name.shown), name.box.width() + 0.01);
    // The middle of the text's own box is used, as a row has separate tips for its name and its
    // description.
    const QString tip = rows.toolTipAt(name.box.center());
    if (name.shown == name.whole)
        EXPECT_NE(tip, name.whole);
    else
        EXPECT_EQ(tip, name.whole);
}

TEST(NamesInListRows, EndInAnEllipsisBetweenWholeCharactersWithTheWholeNameInTheTooltip)
{
    // The two narrow lists must shorten at least one category name, and the widest must show all
    // of them whole.
    for (const int width : {150, 220, 1200}) {
        SCOPED_TRACE("list " + std::to_string(width) + " wide");
        int shortened = 0;
        NWCategoryCellView categoryCell;
        NamesInRows categories(&categoryCell, width, [](QStandardItem *item, const QString &name) {
            item->setData(name, CategoryRoles::Name);
            item->setData(QStringLiteral("About ") + name, CategoryRoles::Desc);
            item->setData(QStringLiteral("$1,000.00"), CategoryRoles::ValueText);
        });
        for (int row = 0; row < categories.model.rowCount(); ++row) {
            const NWCategoryCellView::Parts parts = NWCategoryCellView::parts(categories.option(row), categories.model.index(row, 0));
            const QModelIndex index = categories.model.index(row, 0);
            expectWholeOrShortenedWithTip(categories, {index.data(CategoryRoles::Name).toString(), parts.shownName, parts.name, parts.nameFont});
            expectWholeOrShortenedWithTip(categories, {index.data(CategoryRoles::Desc).toString(), parts.shownDesc, parts.desc, parts.descFont});
            // Adds 1 for each category name that is not drawn whole. Descriptions and tag names
            // are checked but not counted.
            shortened += parts.shownName != index.data(CategoryRoles::Name).toString();
        }

        // The same checks for tags, whose cell reads the name from the display role and the note
        // from the model's own role.
        NWTagCellView tagCell;
        NamesInRows tags(&tagCell, width, [](QStandardItem *item, const QString &name) {
            item->setData(name, Qt::DisplayRole);
            item->setData(QStringLiteral("Note on ") + name, MasterListModel::DescRole);
            item->setData(QStringLiteral("$1,000.00"), MasterListModel::AmountRole);
        });
        for (int row = 0; row < tags.model.rowCount(); ++row) {
            const NWTagCellView::Parts parts = NWTagCellView::parts(tags.option(row), tags.model.index(row, 0));
            const QString name = tags.model.index(row, 0).data().toString();
            expectWholeOrShortenedWithTip(tags, {name, parts.shownName, parts.name, parts.nameFont});
            const QString desc = tags.model.index(row, 0).data(MasterListModel::DescRole).toString();
            expectWholeOrShortenedWithTip(tags, {desc, parts.shownDesc, parts.desc, parts.descFont});
        }
        // Without this, a list in which every name happened to fit would pass without testing any
        // cut.
        if (width < 1200)
            EXPECT_GT(shortened, 0) << "no name was long enough to be shortened";
        else
            EXPECT_EQ(shortened, 0);
    }
}

TEST(NamesInListRows, ATokenTooLongForItsRowIsShortenedBetweenWholeCharacters)
{
    const QFont font = TokenAttachmentCell::tokenFont();
    for (const QString &name : hardnames::all()) {
        // The width the token takes when nothing is cut, used as the measure for the loop below.
        const qreal whole = TokenAttachmentCell(name).cellSize().width();
        // Growing by 7 from 30 to at most 4 past the full width moves the cut through the name. A
        // token 60 wide is tried at 30, 37, 44, 51 and 58.
        for (qreal room = 30; room <= whole + 4; room += 7) {
            const QRectF area(0, 0, room, 16);
            const TokenAttachmentCell::Row row = TokenAttachmentCell::layoutRow(area, {name});
            // A token too wide for the row still has to get a frame, and first() below needs one
            // to exist.
            ASSERT_EQ(row.frames.size(), 1);
            const QString shown = TokenAttachmentCell(name).shownText(row.frames.first());
            SCOPED_TRACE(name.toStdString() + " in " + std::to_string(room) + ": " + shown.toStdString());
            EXPECT_TRUE(hardnames::wholeOrCutBetweenCharacters(shown, name));
            // The lookup at a point gives the whole name only when that token was cut, and an
            // empty string when it is already drawn whole.
            EXPECT_EQ(TokenAttachmentCell::shortenedTokenAt(area, {name}, row.frames.first().center()),
                      shown == name ? QString() : name);
        }
    }
}

} // namespace
