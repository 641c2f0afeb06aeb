/*
 * Gathers what a report should cover and passes it on through the preferences and one
 * notification. The constructor builds the tabs, loads the stored choices and then fills the
 * tables from the store's model. Clicks in the asset, liability and type tables go through
 * chooseRow and tag ticks through tagRowCheckHandler; the other fields wait for printAction, which
 * stores them and then posts the kind. Table rows are matched to model entries by index, so both
 * have to keep the same order while the panel is open.
 */
#include "reports/ReportChoiceController.h"

#include "categories/NWTagSelectionCellView.h"
#include "model/NWData.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "platform/Preferences.h"
#include "widgets/GenericTableRowDecorator.h"
#include "widgets/LnChartSettCellView.h"

#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace {
// Both ends are offered, 81 years in all. A year outside the range has no entry, so selectData
// leaves the box without a selection and chosenValue reads it as 0.
constexpr int FirstYear = 1974;
constexpr int LastYear = 2054;

// Indexed by table number (0 assets, 1 liabilities, 2 types), like m_markedRow and m_chosenID.
// ReportPrinter reads the IDs back under these keys, so a key changed here has to change there
// too.
const char *const kIDKeys[3] = {"ReportAssetCategoryKey", "ReportLiabilityCategoryKey", "ReportTypeIDKey"};

void selectData(QComboBox *box, int value)
{
    const int index = box->findData(value);
    box->setCurrentIndex(index);
}

// Reads the number behind the chosen entry, so March gives 3 although its index is 2. With nothing
// chosen the result is 0, which is neither a month nor a year the boxes offer.
int chosenValue(const QComboBox *box)
{
    return box->currentIndex() < 0 ? 0 : box->currentData().toInt();
}
} // namespace

ReportChoiceController::ReportChoiceController(NWData &store, platform::Preferences &preferences,
                                               platform::NotificationCenter &center, const platform::Clock &clock,
                                               QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_preferences(preferences)
    , m_center(center)
    , m_clock(clock)
{
    setObjectName(QStringLiteral("ReportChoiceController"));
    // Wide enough for all six tab titles without scroll arrows.
    setMinimumWidth(480);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabView"));
    const QString titles[6] = {QStringLiteral("Statement"), QStringLiteral("Asset"), QStringLiteral("Liability"),
                               QStringLiteral("Tags"), QStringLiteral("Type"), QStringLiteral("All tags")};
    // The loop index is the report kind, so titles, tabs and kinds have to keep one order. The tab
    // data is the kind plus one as text: kind 5 gets "6", which selectTab turns back into 5.
    for (int kind = 0; kind < 6; ++kind) {
        QWidget *page = kind == 0 ? makeStatementTab() : kind == 5 ? makeAllTagsTab() : makePeriodTab(kind);
        m_tabs->addTab(page, titles[kind]);
        m_tabs->tabBar()->setTabData(kind, QString::number(kind + 1));
    }
    layout->addWidget(m_tabs);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    auto *print = new QPushButton(QStringLiteral("Print"), this);
    print->setObjectName(QStringLiteral("printButton"));
    print->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(print);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &ReportChoiceController::cancelAction);
    connect(print, &QPushButton::clicked, this, &ReportChoiceController::printAction);
    // Connected after the tabs are in, because adding the first tab already emits currentChanged.
    // The tab's data is passed, not its index, so that clicks and outside callers share selectTab.
    connect(m_tabs, &QTabWidget::currentChanged, this,
            [this](int index) { selectTab(m_tabs->tabBar()->tabData(index).toString()); });

    // Name lines, goal and sort from the preferences.
    if (auto name = m_preferences.stringValue(QStringLiteral("print_nameField")))
        m_nameField->setText(*name);
    m_includeName->setChecked(m_preferences.boolForKey(QStringLiteral("print_includeName")));
    // setChecked emits toggled only when the state changes, so a stored false on a box that starts
    // unticked would leave the name field enabled without this line.
    m_nameField->setEnabled(m_includeName->isChecked());
    m_includeNWGoal->setChecked(m_preferences.boolForKey(QStringLiteral("print_includeNWGoal")));
    // Any stored number but 0 selects the second entry, which keeps the index inside the two
    // items: 0 is Tag name, 1 and also 7 are Amount.
    m_sortAllTagsSeg->setCurrentIndex(int(m_preferences.integerForKey(QStringLiteral("sortBy_at"))) ? 1 : 0);
    m_sortAllTagsOrderSeg->setCurrentIndex(int(m_preferences.integerForKey(QStringLiteral("sortOrder_at"))) ? 1 : 0);
    if (auto name = m_preferences.stringValue(QStringLiteral("print_nameField_at")))
        m_nameFieldAt->setText(*name);
    m_includeNameAt->setChecked(m_preferences.boolForKey(QStringLiteral("print_includeName_at")));
    m_nameFieldAt->setEnabled(m_includeNameAt->isChecked());

    // The order matters: fillTables marks rows and ticks tags by comparing them with m_chosenID
    // and m_selectedTagIDs, which loadTableDefaults sets.
    loadTableDefaults();
    fillTables();
    m_tabs->setCurrentIndex(0);
    m_reportType = 0;
}

// Appends without clearing, so the boxes have to be new and empty. Each entry carries its number
// as data, which selectData and chosenValue work with.
void ReportChoiceController::fillMonthYear(QComboBox *month, QComboBox *year, int selectMonth, int selectYear)
{
    const QLocale locale;
    for (int m = 1; m <= 12; ++m)
        month->addItem(locale.toString(QDate(2015, m, 1), QStringLiteral("MMM")), m);
    for (int y = FirstYear; y <= LastYear; ++y)
        year->addItem(QString::number(y), y);
    selectData(month, selectMonth);
    selectData(year, selectYear);
}

std::pair<QDate, QDate> ReportChoiceController::recordMonths() const
{
    const auto [oldest, newest] = m_store.recordMonthRange();
    if (!newest.isValid()) {
        // No record yet: January of last year to the clock's month.
        const QDate today = m_clock.now().date();
        // With the clock in March 2016 this gives January 2015 and March 2016, so the tabs have
        // months to start from in an empty store.
        return {QDate(today.year() - 1, 1, 1), QDate(today.year(), today.month(), 1)};
    }
    return {oldest, newest};
}

QWidget *ReportChoiceController::makeStatementTab()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    const QDate newest = recordMonths().second;
    m_monthCtl = new QComboBox(page);
    m_yearCtl = new QComboBox(page);
    fillMonthYear(m_monthCtl, m_yearCtl, newest.month(), newest.year());
    auto *when = new QHBoxLayout;
    when->addWidget(m_monthCtl);
    when->addWidget(m_yearCtl);
    form->addRow(QStringLiteral("Month:"), when);
    m_includeName = new QCheckBox(QStringLiteral("Include name"), page);
    m_nameField = new QLineEdit(page);
    m_nameField->setPlaceholderText(QStringLiteral("First and last name"));
    connect(m_includeName, &QCheckBox::toggled, m_nameField, &QWidget::setEnabled);
    form->addRow(m_includeName, m_nameField);
    m_includeNWGoal = new QCheckBox(QStringLiteral("Include net worth goal"), page);
    form->addRow(m_includeNWGoal);
    return page;
}

// Builds the tab for a kind from 1 to 4; the kind picks the slot of m_period, so any other value
// would index outside the array. In kind 3 several rows can be ticked, in the others one row is
// marked.
QWidget *ReportChoiceController::makePeriodTab(int kind)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    const auto [oldest, newest] = recordMonths();
    auto *form = new QFormLayout;
    QList<QComboBox *> &controls = m_period[kind - 1];
    for (int i = 0; i < 4; ++i)
        controls.append(new QComboBox(page));
    // From the oldest record's month to the newest's: every record is in the report.
    fillMonthYear(controls[0], controls[1], oldest.month(), oldest.year());
    fillMonthYear(controls[2], controls[3], newest.month(), newest.year());
    auto *from = new QHBoxLayout;
    from->addWidget(controls[0]);
    from->addWidget(controls[1]);
    auto *to = new QHBoxLayout;
    to->addWidget(controls[2]);
    to->addWidget(controls[3]);
    form->addRow(QStringLiteral("From:"), from);
    form->addRow(QStringLiteral("To:"), to);
    layout->addLayout(form);
    auto *list = new QListWidget(page);
    list->setMinimumHeight(150);
    GenericTableRowDecorator::install(list);
    layout->addWidget(list);
    switch (kind) {
    case 1:
        m_assets = list;
        break;
    case 2:
        m_liabilities = list;
        break;
    case 3:
        m_tags = list;
        list->setSelectionMode(QAbstractItemView::NoSelection);
        break;
    default:
        m_types = list;
        break;
    }
    if (kind != 3) {
        // Turns the kind into the table number for chooseRow and kIDKeys: 1 gives 0, 2 gives 1 and
        // 4 gives 2. Tags have no table number; their ticks arrive at tagRowCheckHandler instead.
        const int table = kind == 1 ? 0 : kind == 2 ? 1 : 2;
        connect(list, &QListWidget::currentRowChanged, this, [this, table](int row) { chooseRow(table, row); });
    }
    return page;
}

QWidget *ReportChoiceController::makeAllTagsTab()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    const QDate newest = recordMonths().second;
    m_monthCtlAt = new QComboBox(page);
    m_yearCtlAt = new QComboBox(page);
    fillMonthYear(m_monthCtlAt, m_yearCtlAt, newest.month(), newest.year());
    auto *when = new QHBoxLayout;
    when->addWidget(m_monthCtlAt);
    when->addWidget(m_yearCtlAt);
    form->addRow(QStringLiteral("Month:"), when);
    m_includeNameAt = new QCheckBox(QStringLiteral("Include name"), page);
    m_nameFieldAt = new QLineEdit(page);
    connect(m_includeNameAt, &QCheckBox::toggled, m_nameFieldAt, &QWidget::setEnabled);
    form->addRow(m_includeNameAt, m_nameFieldAt);
    m_sortAllTagsSeg = new QComboBox(page);
    m_sortAllTagsSeg->addItems({QStringLiteral("Tag name"), QStringLiteral("Amount")});
    m_sortAllTagsOrderSeg = new QComboBox(page);
    m_sortAllTagsOrderSeg->addItems({QStringLiteral("Ascending"), QStringLiteral("Descending")});
    form->addRow(QStringLiteral("Sort by:"), m_sortAllTagsSeg);
    form->addRow(QStringLiteral("Order:"), m_sortAllTagsOrderSeg);
    return page;
}

// Lists the IDs in model order. A null entry or one without an ID yields an empty string rather
// than being skipped, so that index n here is still row n in the table.
QStringList ReportChoiceController::rowIDs(int table) const
{
    QStringList ids;
    const QLX_ModelPtr &model = m_store.appData();
    if (!model)
        return ids;
    if (table == 2) {
        for (const QLX_TypePtr &type : model->types())
            ids << (type ? type->ID().value_or(QString()) : QString());
        return ids;
    }
    for (const QLX_CategoryPtr &category : table == 0 ? model->assetscat() : model->liabilitycat())
        ids << (category ? category->ID().value_or(QString()) : QString());
    return ids;
}

void ReportChoiceController::loadTableDefaults()
{
    for (int table = 0; table < 3; ++table) {
        const QString key = QString::fromLatin1(kIDKeys[table]);
        m_chosenID[table] = m_preferences.stringForKey(key);
        const QStringList ids = rowIDs(table);
        // Without a stored choice the first row is taken and written back at once. ReportPrinter
        // makes no view for a category or type report whose ID is not stored, so this lets Print
        // go ahead without a click in the table.
        if (m_chosenID[table].isEmpty() && !ids.isEmpty()) {
            m_chosenID[table] = ids.first();
            m_preferences.setValue(key, m_chosenID[table]);
        }
    }
    m_selectedTagIDs = m_preferences.stringListValue(QStringLiteral("ReportTagIDsKey")).value_or(QStringList());
}

void ReportChoiceController::fillTables()
{
    const QLX_ModelPtr &model = m_store.appData();
    QListWidget *lists[3] = {m_assets, m_liabilities, m_types};
    for (int table = 0; table < 3; ++table) {
        QListWidget *list = lists[table];
        // Holds back currentRowChanged while the rows change, so that chooseRow does not run for a
        // choice the user did not make.
        const QSignalBlocker blocker(list);
        list->clear();
        if (!model)
            continue;
        QStringList names;
        if (table == 2) {
            for (const QLX_TypePtr &type : model->types())
                names << (type ? type->name().value_or(QString()) : QString());
        } else {
            for (const QLX_CategoryPtr &category : table == 0 ? model->assetscat() : model->liabilitycat())
                names << (category ? category->categoryName().value_or(QString()) : QString());
        }
        const QStringList ids = rowIDs(table);
        for (int row = 0; row < names.size(); ++row) {
            auto *item = new QListWidgetItem(list);
            auto *cell = new LnChartSettCellView;
            cell->categoryNameLabel()->setText(names[row]);
            // Only the first row with the chosen ID is marked: once m_markedRow is set, a later
            // row with the same ID fails the second test. This needs m_markedRow to start at -1,
            // as it does when the constructor calls in.
            const bool marked = ids[row] == m_chosenID[table] && m_markedRow[table] < 0;
            if (marked)
                m_markedRow[table] = row;
            cell->setMarked(marked);
            item->setSizeHint(QSize(200, 26));
            list->setItemWidget(item, cell);
        }
    }
    const QSignalBlocker blocker(m_tags);
    m_tags->clear();
    if (!model)
        return;
    for (int row = 0; row < model->tags().size(); ++row) {
        const QLX_TagsPtr &tag = model->tags()[row];
        auto *item = new QListWidgetItem(m_tags);
        auto *cell = new NWTagSelectionCellView;
        // A null tag or one without an ID still gets a row, unticked, so row numbers keep matching
        // the model's tag list, where tagRowCheckHandler looks them up.
        cell->setTag(tag, tag && tag->ID() && m_selectedTagIDs.contains(*tag->ID()), row);
        connect(cell, &NWTagSelectionCellView::checkChanged, this, &ReportChoiceController::tagRowCheckHandler);
        item->setSizeHint(QSize(200, 26));
        m_tags->setItemWidget(item, cell);
    }
}

void ReportChoiceController::selectTab(const QString &identifier)
{
    bool ok = false;
    const int number = identifier.toInt(&ok);
    m_reportType = ok && number >= 1 && number <= 6 ? number - 1 : 0;
    for (int i = 0; i < m_tabs->count(); ++i) {
        if (m_tabs->tabBar()->tabData(i).toString() == identifier && m_tabs->currentIndex() != i) {
            // Without the blocker setCurrentIndex would emit currentChanged and run selectTab a
            // second time. After a click the tab is already current and this branch is skipped.
            const QSignalBlocker blocker(m_tabs);
            m_tabs->setCurrentIndex(i);
        }
    }
}

QList<QComboBox *> ReportChoiceController::periodControls(int kind) const
{
    return kind >= 1 && kind <= 4 ? m_period[kind - 1] : QList<QComboBox *>();
}

void ReportChoiceController::chooseRow(int table, int row)
{
    QListWidget *lists[3] = {m_assets, m_liabilities, m_types};
    QListWidget *list = lists[table];
    const QStringList ids = rowIDs(table);
    // currentRowChanged sends -1 when the list has no current row; the old choice then stays.
    if (row < 0 || row >= ids.size())
        return;
    // The old mark goes before the new one is set. Choosing the marked row again then ends with it
    // marked; in the other order it would end unmarked.
    if (m_markedRow[table] >= 0) {
        if (auto *old = qobject_cast<LnChartSettCellView *>(list->itemWidget(list->item(m_markedRow[table]))))
            old->setMarked(false);
    }
    if (auto *cell = qobject_cast<LnChartSettCellView *>(list->itemWidget(list->item(row))))
        cell->setMarked(true);
    m_markedRow[table] = row;
    // The row's own ID: two categories of one name are still two choices.
    if (ids[row] != m_chosenID[table]) {
        m_chosenID[table] = ids[row];
        m_preferences.setValue(QString::fromLatin1(kIDKeys[table]), ids[row]);
    }
}

void ReportChoiceController::tagRowCheckHandler(int row, bool checked)
{
    const QLX_ModelPtr &model = m_store.appData();
    if (!model || row < 0 || row >= model->tags().size() || !model->tags()[row] || !model->tags()[row]->ID())
        return;
    const QString id = *model->tags()[row]->ID();
    if (checked) {
        // Adds no second copy of an ID already there; new ones go to the end, in the order of
        // ticking.
        if (!m_selectedTagIDs.contains(id))
            m_selectedTagIDs.append(id);
    } else {
        m_selectedTagIDs.removeAll(id);
    }
    m_preferences.setValue(QStringLiteral("ReportTagIDsKey"), m_selectedTagIDs);
}

void ReportChoiceController::printAction()
{
    m_preferences.setValue(QStringLiteral("print_nameField"), m_nameField->text());
    m_preferences.setValue(QStringLiteral("print_includeName"), m_includeName->isChecked());
    m_preferences.setValue(QStringLiteral("print_includeNWGoal"), m_includeNWGoal->isChecked());
    m_preferences.setValue(QStringLiteral("print_selectedMonth"), chosenValue(m_monthCtl));
    m_preferences.setValue(QStringLiteral("print_selectedYear"), chosenValue(m_yearCtl));
    const int year = m_clock.now().date().year();
    // Laid out as from month, from year, to month, to year, like m_period. Kinds 0 and 5 have no
    // period boxes and store these starting values; makeJob reads the period only for kinds 1 to
    // 4.
    int period[4] = {1, year - 1, 1, year};
    if (m_reportType >= 1 && m_reportType <= 4) {
        for (int i = 0; i < 4; ++i)
            period[i] = chosenValue(m_period[m_reportType - 1][i]);
        // The panel offers the period oldest first; the reports read "from" as its later
        // end, so the later month is stored there whichever way round it was chosen.
        if (period[1] * 12 + period[0] < period[3] * 12 + period[2]) {
            // Year times 12 plus month makes months comparable across years. With January 2015
            // (24181) chosen first and March 2016 (24195) second, the first is smaller, so month
            // and year are both swapped and March 2016 is stored as "from". Equal months stay as
            // they are.
            std::swap(period[0], period[2]);
            std::swap(period[1], period[3]);
        }
    } else if (m_reportType == 5) {
        m_preferences.setValue(QStringLiteral("print_nameField_at"), m_nameFieldAt->text());
        m_preferences.setValue(QStringLiteral("print_includeName_at"), m_includeNameAt->isChecked());
        m_preferences.setValue(QStringLiteral("print_selectedMonth_at"), chosenValue(m_monthCtlAt));
        m_preferences.setValue(QStringLiteral("print_selectedYear_at"), chosenValue(m_yearCtlAt));
        m_preferences.setValue(QStringLiteral("sortBy_at"), m_sortAllTagsSeg->currentIndex());
        m_preferences.setValue(QStringLiteral("sortOrder_at"), m_sortAllTagsOrderSeg->currentIndex());
    }
    m_preferences.setValue(QStringLiteral("print_fromMonth"), period[0]);
    m_preferences.setValue(QStringLiteral("print_fromYear"), period[1]);
    m_preferences.setValue(QStringLiteral("print_toMonth"), period[2]);
    m_preferences.setValue(QStringLiteral("print_toYear"), period[3]);
    // Posted last, so that a receiver finds the finished choices in the preferences. The number
    // sent is the kind that ReportPrinter::makeJob takes.
    m_center.post(QStringLiteral("PrintNotification"), m_reportType);
}

// The fields that printAction writes stay unstored, but category, type and tag choices made so far
// are already in the preferences and remain. Without a close request nothing happens.
void ReportChoiceController::cancelAction()
{
    if (m_closeRequest)
        m_closeRequest();
}
