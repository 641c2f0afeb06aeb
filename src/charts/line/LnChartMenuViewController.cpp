/*
 * Builds the line chart's settings panel and turns each choice into a stored preference followed
 * by a notification, in that order, so that a listener reading the preferences finds the new
 * value. The constructor creates and connects the controls, loads the stored choices into members
 * and then fills the controls from them. While they are filled, m_filling keeps the tab and list
 * signals from being taken for the user's own choices. Goal edits also go to the data model, and
 * tag checks change the store's own list of selected IDs. The suggested goal is worked out from
 * the stored age and income, so those must be written first.
 */
#include "charts/line/LnChartMenuViewController.h"

#include "exchange/NWCurrencyFormatter.h"
#include "model/NWData.h"
#include "model/TypedNumber.h"
#include "platform/NotificationCenter.h"
#include "platform/Preferences.h"
#include "platform/Strings.h"
#include "platform/UserLocale.h"
#include "exchange/PersonalMarks.h"
#include "model/NumberEntry.h"
#include "widgets/LnChartSettCellView.h"
#include "widgets/NumberField.h"
#include "widgets/SegmentedControl.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <cmath>

using platform::localized;

namespace {

const QString kLineChartSettingsChange = QStringLiteral("LineChartSettingsChange");
// Carries the new goal as its object when an amount or suggestion was set, an invalid QVariant
// when there is no suggestion, and nothing when only the goal's visibility changed.
const QString kGoalSettingsChange = QStringLiteral("GoalSettingsChange");

// Dimmed controls are drawn at a fifth of their opacity, as the lists of kinds that do not
// use them. Done through the palette rather than an opacity effect: the popover fades in
// with an effect of its own, and effects do not nest.
void setAlpha(QWidget *widget, double alpha)
{
    widget->setProperty("alpha", alpha);
    // Starts from the application's palette and not the widget's own, so repeated calls do not add
    // up: dimming twice at 0.2 still gives 0.2, where the widget's palette would give 0.04.
    QPalette palette = QApplication::palette(widget);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            QColor color = palette.color(group, role);
            // Scales the alpha the colour already has, so a colour at 0.5 dimmed by 0.2 ends at
            // 0.1 and a translucent colour never gets stronger.
            color.setAlphaF(float(color.alphaF() * alpha));
            palette.setColor(group, role, color);
        }
    }
    widget->setPalette(palette);
}

QIcon tagSwatch(const QColor &color)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // A tag whose colour is unknown arrives as an invalid QColor and gets a grey swatch, so its
    // row still lines up with the others.
    painter.setBrush(color.isValid() ? color : QColor(Qt::lightGray));
    painter.setPen(color.isValid() ? color.darker(130) : QColor(Qt::gray));
    // The inset of 1 on each side keeps the outline inside the 12 by 12 pixmap; drawn at the very
    // edge, half of it would be cut off.
    painter.drawRoundedRect(QRectF(1, 1, 10, 10), 3, 3);
    return QIcon(pixmap);
}

} // namespace

LnChartMenuViewController::LnChartMenuViewController(QWidget *parent)
    : LnChartMenuViewController(NWData::shared(), parent)
{
}

LnChartMenuViewController::LnChartMenuViewController(NWData &store, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
{
    // The order matters: fillControls writes to the widgets buildView creates, and marks list rows
    // by the IDs loadSettings has read.
    buildView();
    loadSettings();
    fillControls();
}

LnChartMenuViewController::~LnChartMenuViewController() = default;

platform::Preferences &LnChartMenuViewController::prefs() const
{
    return m_store.preferences();
}

platform::NotificationCenter &LnChartMenuViewController::center() const
{
    return platform::NotificationCenter::defaultCenter();
}

void LnChartMenuViewController::buildView()
{
    setFixedWidth(560);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(8);

    m_tabs = new QTabBar(this);
    // A tab's position is the kind stored under LnChartType, 0 for Net Worth to 5 for Type.
    // Inserting or moving a tab changes the meaning of stored values and of every test on m_kind.
    for (const char *title : {"Net Worth", "Assets/Liabilities", "Asset", "Liability", "Tags", "Type"})
        m_tabs->addTab(localized(title));
    m_tabs->setExpanding(true);
    m_tabs->setUsesScrollButtons(false);
    m_tabs->setDrawBase(false);
    layout->addWidget(m_tabs);

    // The order in which pages are added gives the indexes used by fillControls and tabChanged: 0
    // holds the two category lists and serves kinds 0 to 3, 1 the tags, 2 the types.
    m_pages = new QStackedWidget(this);
    auto *categoryPage = new QWidget(m_pages);
    auto *grid = new QGridLayout(categoryPage);
    grid->setContentsMargins(0, 0, 0, 0);
    m_assetLabel = new QLabel(localized("Asset categories"), categoryPage);
    m_liabilityLabel = new QLabel(localized("Liability categories"), categoryPage);
    m_assets = new QListWidget(categoryPage);
    m_liabilities = new QListWidget(categoryPage);
    grid->addWidget(m_assetLabel, 0, 0);
    grid->addWidget(m_liabilityLabel, 0, 1);
    grid->addWidget(m_assets, 1, 0);
    grid->addWidget(m_liabilities, 1, 1);
    m_pages->addWidget(categoryPage);
    m_tagsList = new QListWidget(m_pages);
    m_pages->addWidget(m_tagsList);
    m_types = new QListWidget(m_pages);
    m_pages->addWidget(m_types);
    m_pages->setFixedHeight(150);
    layout->addWidget(m_pages);

    auto *display = new QGridLayout;
    display->setHorizontalSpacing(10);
    m_valueOrChange = new SegmentedControl({localized("Values"), localized("Changes")}, this);
    m_currencyOrPercent = new SegmentedControl({localized("Currency"), localized("Percent")}, this);
    // The preference holds the segment's index, not its label: choosing "3" stores 2.
    m_lineWidth = new SegmentedControl({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}, this);
    display->addWidget(new QLabel(localized("Show"), this), 0, 0);
    display->addWidget(m_valueOrChange, 0, 1);
    display->addWidget(m_currencyOrPercent, 0, 2);
    display->addWidget(new QLabel(localized("Line width"), this), 1, 0);
    display->addWidget(m_lineWidth, 1, 1);
    m_symbols = new QCheckBox(localized("Symbols"), this);
    m_area = new QCheckBox(localized("Area fill"), this);
    m_stacked = new QCheckBox(localized("Stacked assets and liabilities"), this);
    auto *checks = new QHBoxLayout;
    checks->addWidget(m_symbols);
    checks->addWidget(m_area);
    checks->addStretch();
    display->addLayout(checks, 1, 2);
    display->addWidget(m_stacked, 2, 1, 1, 2);
    layout->addLayout(display);

    auto *goal = new QGridLayout;
    m_goal = new QCheckBox(localized("Net worth goal"), this);
    m_goalTypeCtl = new SegmentedControl({localized("Age based"), localized("Amount")}, this);
    m_goalAmount = new QLineEdit(this);
    m_goalValueLabel = new QLabel(localized("Goal"), this);
    m_age = new QLineEdit(this);
    m_income = new QLineEdit(this);
    m_ageTitle = new QLabel(localized("Age"), this);
    m_incomeTitle = new QLabel(localized("Annual income"), this);
    m_suggestedTitle = new QLabel(localized("Suggested goal"), this);
    m_suggested = new QLabel(QStringLiteral("-"), this);
    goal->addWidget(m_goal, 0, 0);
    goal->addWidget(m_goalTypeCtl, 0, 1, 1, 3);
    goal->addWidget(m_goalValueLabel, 1, 0);
    goal->addWidget(m_goalAmount, 1, 1, 1, 3);
    goal->addWidget(m_ageTitle, 2, 0);
    goal->addWidget(m_age, 2, 1);
    goal->addWidget(m_incomeTitle, 2, 2);
    goal->addWidget(m_income, 2, 3);
    goal->addWidget(m_suggestedTitle, 3, 0);
    goal->addWidget(m_suggested, 3, 1, 1, 3);
    layout->addLayout(goal);

    auto *trend = new QHBoxLayout;
    m_trend = new QCheckBox(localized("Trend"), this);
    m_past = new QSpinBox(this);
    m_past->setRange(3, 120); // a degree-2 fit needs three records
    m_future = new QSpinBox(this);
    m_future->setRange(0, 120);
    trend->addWidget(m_trend);
    trend->addWidget(new QLabel(localized("Past records"), this));
    trend->addWidget(m_past);
    trend->addWidget(new QLabel(localized("Future months"), this));
    trend->addWidget(m_future);
    trend->addStretch();
    layout->addLayout(trend);
    layout->addStretch();
    // Measured while none of the goal fields is hidden yet, so the height has room for both goal
    // types and the panel keeps its size when updateNWFieldVisibility swaps them.
    setFixedHeight(sizeHint().height());

    // The tab bar and the lists also signal when code changes them, hence the m_filling test here
    // and in the list connections below.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int i) {
        if (!m_filling)
            tabChanged(i);
    });
    connect(m_valueOrChange, &SegmentedControl::selectionChanged, this, [this] { displayValueChanged(); });
    connect(m_currencyOrPercent, &SegmentedControl::selectionChanged, this, [this] { displayCurrencyChanged(); });
    connect(m_lineWidth, &SegmentedControl::selectionChanged, this, [this] { lineWidthChanged(); });
    connect(m_goalTypeCtl, &SegmentedControl::selectionChanged, this, [this] { nwTypeGoalChanged(); });
    // The check boxes use clicked because setChecked does not emit it, so filling them needs no
    // guard.
    connect(m_symbols, &QAbstractButton::clicked, this, [this] { showPlotSymbolsChanged(); });
    connect(m_area, &QAbstractButton::clicked, this, [this] { showAreaChartChanged(); });
    connect(m_stacked, &QAbstractButton::clicked, this, [this] { stackedChartSelectionChange(); });
    connect(m_goal, &QAbstractButton::clicked, this, [this] { showGoalChanged(); });
    connect(m_trend, &QAbstractButton::clicked, this, [this] { trendChanged(); });
    // editingFinished comes on Return or when the field loses focus, not for each character, so a
    // half-typed amount is not stored. It can also come with the text untouched, which the
    // handlers have to sort out themselves.
    connect(m_goalAmount, &QLineEdit::editingFinished, this, [this] { goalAmountChanged(); });
    connect(m_age, &QLineEdit::editingFinished, this, [this] { nwAgeChanged(); });
    connect(m_income, &QLineEdit::editingFinished, this, [this] { nwAnnualIncomeChanged(); });
    connect(m_past, &QSpinBox::editingFinished, this, [this] { pastRecordsChanged(); });
    connect(m_future, &QSpinBox::editingFinished, this, [this] { futureRecordsChanged(); });
    connect(m_assets, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_filling)
            assetRowChosen(row);
    });
    connect(m_liabilities, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_filling)
            liabilityRowChosen(row);
    });
    connect(m_types, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_filling)
            typeRowChosen(row);
    });
    // itemChanged reports a change to any part of an item, its icon and flags included, so
    // building the rows in fillLists would look like a series of checks without the guard.
    connect(m_tagsList, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (!m_filling)
            tagRowCheckHandler(m_tagsList->row(item), item->checkState() == Qt::Checked);
    });
}

void LnChartMenuViewController::loadSettings()
{
    m_goalType = int(prefs().integerValue(QStringLiteral("NWGoalTypeKey")).value_or(0));
    const qint64 kind = prefs().integerValue(QStringLiteral("LnChartType")).value_or(0);
    // A stored kind outside 0 to 5 falls back to Net Worth: 7 becomes 0. The tab index and the
    // page choice rely on this range.
    m_kind = kind >= 0 && kind <= 5 ? int(kind) : 0;
    const QLX_ModelPtr &model = m_store.appData();
    // An absent or empty choice takes the first item of its list and stores it, so the
    // chart of that kind always has something to show.
    auto choose = [this](const QString &key, std::optional<QString> &id, const std::optional<QString> &firstID) {
        id = prefs().stringValue(key);
        // With no first item to offer, the choice stays as it was read and nothing is written.
        if ((!id || id->isEmpty()) && firstID) {
            id = firstID;
            prefs().setValue(key, *firstID);
        }
    };
    // These stay unset when no model is loaded, when the list is empty or when its first entry is
    // null.
    std::optional<QString> firstAsset, firstLiability, firstType;
    if (model) {
        if (!model->assetscat().isEmpty() && model->assetscat().first())
            firstAsset = model->assetscat().first()->ID();
        if (!model->liabilitycat().isEmpty() && model->liabilitycat().first())
            firstLiability = model->liabilitycat().first()->ID();
        if (!model->types().isEmpty() && model->types().first())
            firstType = model->types().first()->ID();
    }
    choose(QStringLiteral("LnChartAssetCategory"), m_assetID, firstAsset);
    choose(QStringLiteral("LnChartTypeCatKey"), m_typeID, firstType);
    choose(QStringLiteral("LnChartLiabilityCategory"), m_liabilityID, firstLiability);
    m_displayChanges = prefs().boolValue(QStringLiteral("LnDisplayChanges")).value_or(false);
    m_displayPercent = prefs().boolValue(QStringLiteral("LnDisplayPercent")).value_or(false);
}

QString LnChartMenuViewController::moneyText(double value) const
{
    return NWCurrencyFormatter(0, NWCurrencyFormatter::ApplicationNegativeFormat).stringFromNumber(value);
}

void LnChartMenuViewController::fillControls()
{
    // Held until all the controls are set, because setCurrentIndex and the list rows emit the same
    // signals as a user's choice and would otherwise store and post each one.
    m_filling = true;
    fillLists();
    m_tabs->setCurrentIndex(m_kind);
    m_pages->setCurrentIndex(m_kind == 4 ? 1 : m_kind == 5 ? 2 : 0);
    m_currencyOrPercent->setSelectedSegment(m_displayPercent ? 1 : 0);
    m_valueOrChange->setSelectedSegment(m_displayChanges ? 1 : 0);
    // Currency or percent only matters for changes, so the control is dimmed while values are
    // shown. This alters its palette alone; it stays enabled.
    setAlpha(m_currencyOrPercent, m_displayChanges ? 1.0 : 0.2);

    // The default is written and not just shown, so the key exists once the panel has been opened.
    // Index 1 is the segment labelled "2".
    if (!prefs().contains(QStringLiteral("nwLineWidth")))
        prefs().setValue(QStringLiteral("nwLineWidth"), 1);
    m_lineWidth->setSelectedSegment(int(prefs().integerValue(QStringLiteral("nwLineWidth")).value_or(1)));
    m_symbols->setChecked(prefs().boolValue(QStringLiteral("nwShowSymbols")).value_or(true));
    m_area->setChecked(prefs().boolValue(QStringLiteral("nwShowArea")).value_or(true));
    m_goal->setChecked(prefs().boolValue(QStringLiteral("nwShowGoal")).value_or(false));
    NumberField::show(m_goalAmount, moneyText(prefs().doubleValue(QStringLiteral("nwGoalAmount")).value_or(0.0)));
    m_goalTypeCtl->setSelectedSegment(m_goalType == 1 ? 1 : 0);
    const std::optional<double> income = prefs().doubleValue(QStringLiteral("nwAnnualIncome"));
    NumberField::show(m_income, moneyText(income.value_or(0.0)));
    // The age in the person's own digits, as every amount beside it.
    NumberField::show(m_age, platform::UserLocale::locale().toString(prefs().integerValue(QStringLiteral("nwAge")).value_or(0)));
    m_stacked->setChecked(prefs().boolValue(QStringLiteral("nwStackedChart")).value_or(false));

    m_trend->setChecked(prefs().boolValue(QStringLiteral("nwShowTrend")).value_or(false));
    // The fallback of 4 must match the one in pastRecordsChanged, or leaving an untouched box
    // would store a value. The box also limits what it shows: a stored 2 appears as 3, and leaving
    // the box then stores 3. The same fallback pairing holds for the future months.
    m_past->setValue(int(prefs().integerValue(QStringLiteral("nwPastRecords")).value_or(4)));
    m_future->setValue(int(prefs().integerValue(QStringLiteral("nwFutureRecords")).value_or(4)));
    m_past->setEnabled(m_trend->isChecked());
    m_future->setEnabled(m_trend->isChecked());
    m_filling = false;
    // Comes after the check boxes are set, since the goal fields are enabled according to whether
    // m_goal is checked.
    updateFormUI();
    calculateSuggestedNW();
}

void LnChartMenuViewController::fillLists()
{
    // fillControls calls this with the guard already up. Restoring the earlier value instead of
    // false keeps the guard in place for the rest of that filling, while a call from a handler
    // still ends with it down.
    const bool wasFilling = m_filling;
    m_filling = true;
    const QLX_ModelPtr &model = m_store.appData();
    // Rebuilds one list and marks the row whose ID is the stored choice. Only the first match
    // counts, should an ID occur twice; with no match selectedRow stays -1 and no row is marked.
    auto fill = [this](QListWidget *list, const QList<std::pair<QString, QString>> &rows,
                       const std::optional<QString> &selected, int &selectedRow) {
        list->clear();
        selectedRow = -1;
        for (int i = 0; i < rows.size(); ++i) {
            auto *item = new QListWidgetItem(list);
            auto *cell = new LnChartSettCellView(list);
            // The name is set on the cell and not on the item, which is why the row handlers read
            // it back through cellAt.
            cell->categoryNameLabel()->setText(rows[i].second);
            // The item has no text to take a height from, and setItemWidget does not size the row,
            // so the height of 24 has to be given here.
            item->setSizeHint(QSize(10, 24));
            list->setItemWidget(item, cell);
            if (selected && rows[i].first == *selected && selectedRow < 0) {
                selectedRow = i;
                cell->setMarked(true);
                list->setCurrentRow(i);
            }
        }
    };
    QList<std::pair<QString, QString>> assets, liabilities, types;
    if (model) {
        for (const QLX_CategoryPtr &c : model->assetscat())
            if (c)
                assets.append({c->ID().value_or(QString()), c->categoryName().value_or(QString())});
        for (const QLX_CategoryPtr &c : model->liabilitycat())
            if (c)
                liabilities.append({c->ID().value_or(QString()), c->categoryName().value_or(QString())});
        for (const QLX_TypePtr &t : model->types())
            if (t)
                types.append({t->ID().value_or(QString()), t->name().value_or(QString())});
    }
    fill(m_assets, assets, m_assetID, m_assetRow);
    fill(m_liabilities, liabilities, m_liabilityID, m_liabilityRow);
    fill(m_types, types, m_typeID, m_typeRow);

    m_tagsList->clear();
    if (model) {
        for (const QLX_TagsPtr &tag : model->tags()) {
            if (!tag)
                continue;
            auto *item = new QListWidgetItem(tag->name().value_or(QString()), m_tagsList);
            // Without the selectable flag a tag row can only be checked or unchecked, never
            // selected.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            // A tag without an ID shows as unchecked, and tagRowCheckHandler ignores it, as there
            // is nothing to store for it.
            const bool on = tag->ID() && m_store.selectedTagIDs().contains(*tag->ID());
            item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
            // A colour string the map does not hold yields an invalid colour, which tagSwatch
            // draws in grey.
            item->setIcon(tagSwatch(m_store.tagColors().value(tag->hexColorString().value_or(QString()))));
        }
    }
    m_filling = wasFilling;
}

// Returns null for a row outside the list and for an item without a cell. currentRowChanged
// reports -1 when no row is current, so callers have to test the result.
LnChartSettCellView *LnChartMenuViewController::cellAt(QListWidget *list, int row) const
{
    if (!list || row < 0 || row >= list->count())
        return nullptr;
    return qobject_cast<LnChartSettCellView *>(list->itemWidget(list->item(row)));
}

void LnChartMenuViewController::updateFormUI()
{
    // The stacked chart and the goal apply only to net worth shown as values. Switching to changes
    // or to another tab hides the one and disables the other, but leaves their checks and
    // preferences alone.
    const bool valuesOfNetWorth = m_kind == 0 && !m_displayChanges;
    m_stacked->setVisible(valuesOfNetWorth);
    m_stacked->setEnabled(valuesOfNetWorth);
    m_goal->setEnabled(valuesOfNetWorth);

    auto listState = [](QWidget *list, QWidget *label, bool on) {
        list->setEnabled(on);
        setAlpha(list, on ? 1.0 : 0.2);
        setAlpha(label, on ? 1.0 : 0.2);
    };
    // Tags and types, kinds 4 and 5, match no branch: the category page is not showing then, so
    // its lists keep their last state until a tab that uses them is chosen.
    if (m_kind <= 1) {
        listState(m_assets, m_assetLabel, false);
        listState(m_liabilities, m_liabilityLabel, false);
    } else if (m_kind == 2) {
        listState(m_assets, m_assetLabel, true);
        listState(m_liabilities, m_liabilityLabel, false);
    } else if (m_kind == 3) {
        listState(m_assets, m_assetLabel, false);
        listState(m_liabilities, m_liabilityLabel, true);
    }
    // Needs the enabled state set above. With the goal checked and the Asset tab chosen, m_goal is
    // disabled and so are its fields, though the check itself remains.
    setGoalFieldsEnabled(m_goal->isChecked() && m_goal->isEnabled());
    updateNWFieldVisibility();
}

void LnChartMenuViewController::setGoalFieldsEnabled(bool on)
{
    for (QWidget *w : std::initializer_list<QWidget *>{m_goalAmount, m_goalValueLabel, m_age, m_income, m_suggested,
                                                       m_incomeTitle, m_suggestedTitle, m_ageTitle, m_goalTypeCtl})
        w->setEnabled(on);
}

// Only visibility is decided here; whether the fields can be edited is setGoalFieldsEnabled's
// part. A fixed goal shows the amount, otherwise the age, the income and the suggestion are shown.
void LnChartMenuViewController::updateNWFieldVisibility()
{
    const bool fixed = m_goalType == 1;
    m_goalAmount->setVisible(fixed);
    m_goalValueLabel->setVisible(fixed);
    for (QWidget *w : std::initializer_list<QWidget *>{m_age, m_income, m_suggested, m_ageTitle, m_incomeTitle, m_suggestedTitle})
        w->setVisible(!fixed);
}

// Reads age and income from the preferences and not from the fields, so a handler must store its
// value before calling this. When either was never stored, the label shows a dash and there is no
// suggestion.
std::optional<double> LnChartMenuViewController::calculateSuggestedNW()
{
    const std::optional<double> age = prefs().doubleValue(QStringLiteral("nwAge"));
    const std::optional<double> income = prefs().doubleValue(QStringLiteral("nwAnnualIncome"));
    if (!age || !income) {
        m_suggested->setText(QStringLiteral("-"));
        return std::nullopt;
    }
    // Age times annual income, divided by ten: age 40 with an income of 50000 suggests 200000.
    const double suggestion = *age * *income / 10.0;
    m_suggested->setText(moneyText(suggestion));
    // Written only when it differs, so merely opening the panel does not rewrite the preference. A
    // key not yet stored compares as different and is written.
    if (prefs().doubleValue(QStringLiteral("nwGoalAgeAmount")) != suggestion)
        prefs().setValue(QStringLiteral("nwGoalAgeAmount"), suggestion);
    return suggestion;
}

void LnChartMenuViewController::postSettingsChangeNotification()
{
    center().post(kLineChartSettingsChange);
}

// Puts the goal into the loaded data model; with none loaded it does nothing, and only the
// preferences hold the goal. An empty optional is passed on as no goal.
void LnChartMenuViewController::setGoal(std::optional<double> goal)
{
    if (const QLX_ModelPtr &model = m_store.appData())
        model->setNetWorthGoal(goal);
}

void LnChartMenuViewController::tabChanged(int index)
{
    // Set first, because updateFormUI decides from it. The clamp turns the -1 a tab bar reports
    // for no current tab into 0.
    m_kind = std::clamp(index, 0, 5);
    m_pages->setCurrentIndex(m_kind == 4 ? 1 : m_kind == 5 ? 2 : 0);
    updateFormUI();
    fillLists();
    prefs().setValue(QStringLiteral("LnChartType"), m_kind);
    postSettingsChangeNotification();
}

void LnChartMenuViewController::displayValueChanged()
{
    m_displayChanges = m_valueOrChange->selectedSegment() != 0;
    // The stacked chart and the goal depend on values against changes, so the form is updated here
    // as well as on a change of tab.
    updateFormUI();
    prefs().setValue(QStringLiteral("LnDisplayChanges"), m_displayChanges);
    setAlpha(m_currencyOrPercent, m_displayChanges ? 1.0 : 0.2);
    postSettingsChangeNotification();
}

void LnChartMenuViewController::displayCurrencyChanged()
{
    m_displayPercent = m_currencyOrPercent->selectedSegment() != 0;
    prefs().setValue(QStringLiteral("LnDisplayPercent"), m_displayPercent);
    postSettingsChangeNotification();
}

void LnChartMenuViewController::lineWidthChanged()
{
    prefs().setValue(QStringLiteral("nwLineWidth"), m_lineWidth->selectedSegment());
    // Line width, symbols and area fill each post a name of their own, so a listener can tell a
    // change of style from a change in what the chart shows.
    center().post(QStringLiteral("LineWidth"));
}

void LnChartMenuViewController::showPlotSymbolsChanged()
{
    prefs().setValue(QStringLiteral("nwShowSymbols"), m_symbols->isChecked());
    center().post(QStringLiteral("PlotSymbol"));
}

void LnChartMenuViewController::showAreaChartChanged()
{
    prefs().setValue(QStringLiteral("nwShowArea"), m_area->isChecked());
    center().post(QStringLiteral("AreaChart"));
}

void LnChartMenuViewController::stackedChartSelectionChange()
{
    prefs().setValue(QStringLiteral("nwStackedChart"), m_stacked->isChecked());
    postSettingsChangeNotification();
}

void LnChartMenuViewController::showGoalChanged()
{
    // Shows or hides the goal line only: the goal's amount in the model and in the preferences is
    // not touched, and the notification carries no amount.
    setGoalFieldsEnabled(m_goal->isChecked() && m_goal->isEnabled());
    prefs().setValue(QStringLiteral("nwShowGoal"), m_goal->isChecked());
    center().post(kGoalSettingsChange);
}

void LnChartMenuViewController::nwTypeGoalChanged()
{
    m_goalType = m_goalTypeCtl->selectedSegment();
    updateFormUI();
    fillLists();
    prefs().setValue(QStringLiteral("NWGoalTypeKey"), m_goalType);
    // The goal of the kind chosen, with what its fields hold.
    if (m_goalType != 0) {
        // Takes in text typed but not yet stored. It returns early when the field is as it was
        // shown, so the stored amount is applied and posted again below; without that, switching
        // type with an untouched field would leave the age-based goal in the model.
        goalAmountChanged();
        const double amount = prefs().doubleValue(QStringLiteral("nwGoalAmount")).value_or(0.0);
        setGoal(amount);
        center().post(kGoalSettingsChange, amount);
    } else {
        // As for the amount, each handler does nothing for an untouched field. The suggestion is
        // therefore worked out once more from the stored values and set as the goal, or the goal
        // is unset when age or income is missing.
        nwAgeChanged();
        nwAnnualIncomeChanged();
        const std::optional<double> suggestion = calculateSuggestedNW();
        setGoal(suggestion);
        center().post(kGoalSettingsChange, suggestion ? QVariant(*suggestion) : QVariant());
    }
}

namespace {

// An amount typed in the goal and income fields, in the base currency.
TypedNumber::Reading typedMoney(const QString &text)
{
    return NWCurrencyFormatter().interpretTyped(text);
}

// An age: a number of years below a million.
TypedNumber::Reading typedAge(const QString &text)
{
    TypedNumber::Reading reading = PersonalMarks::interpret(text);
    // Written as a negated "less than" so that NaN, for which every comparison is false, is
    // rejected too. The bound also keeps the conversion to qint64 in nwAgeChanged within range.
    if (reading.value && !(std::fabs(*reading.value) < 1e6))
        reading.value.reset();
    return reading;
}

} // namespace

void LnChartMenuViewController::goalAmountChanged()
{
    // The field passes NumberEntry: left as it showed the goal, it changes nothing; text
    // that is no amount, or reads two ways, is marked and changes nothing either: the goal
    // stays the one the preferences and the data file hold.
    const NumberEntry::Taken amount = NumberField::take(m_goalAmount, typedMoney);
    if (!amount.isNumber())
        return;
    prefs().setValue(QStringLiteral("nwGoalAmount"), amount.number);
    setGoal(amount.number);
    center().post(kGoalSettingsChange, amount.number);
}

void LnChartMenuViewController::nwAgeChanged()
{
    const NumberEntry::Taken age = NumberField::take(m_age, typedAge);
    if (!age.isNumber())
        return;
    // Cut to whole years before the suggestion is worked out, since that reads the stored age:
    // 42.9 is kept as 42 and, with an income of 50000, suggests 210000 and not 214500.
    prefs().setValue(QStringLiteral("nwAge"), qint64(std::trunc(age.number)));
    const std::optional<double> suggestion = calculateSuggestedNW();
    setGoal(suggestion);
    center().post(kGoalSettingsChange, suggestion ? QVariant(*suggestion) : QVariant());
}

void LnChartMenuViewController::nwAnnualIncomeChanged()
{
    const NumberEntry::Taken income = NumberField::take(m_income, typedMoney);
    if (!income.isNumber())
        return;
    // Stored before the next line, which reads the income back. If no age is stored yet there is
    // no suggestion, and the model's goal is unset.
    prefs().setValue(QStringLiteral("nwAnnualIncome"), income.number);
    const std::optional<double> suggestion = calculateSuggestedNW();
    setGoal(suggestion);
    center().post(kGoalSettingsChange, suggestion ? QVariant(*suggestion) : QVariant());
}

void LnChartMenuViewController::trendChanged()
{
    const bool on = m_trend->isChecked();
    m_past->setEnabled(on);
    m_future->setEnabled(on);
    prefs().setValue(QStringLiteral("nwShowTrend"), on);
    postSettingsChangeNotification();
}

void LnChartMenuViewController::pastRecordsChanged()
{
    // A box passed through with its value as shown changes nothing.
    if (prefs().integerValue(QStringLiteral("nwPastRecords")).value_or(4) == m_past->value())
        return;
    prefs().setValue(QStringLiteral("nwPastRecords"), m_past->value());
    postSettingsChangeNotification();
}

void LnChartMenuViewController::futureRecordsChanged()
{
    if (prefs().integerValue(QStringLiteral("nwFutureRecords")).value_or(4) == m_future->value())
        return;
    prefs().setValue(QStringLiteral("nwFutureRecords"), m_future->value());
    postSettingsChangeNotification();
}

// Moves the mark by visiting every row, so the previous one loses it. A row number that matches
// none clears all the marks.
void LnChartMenuViewController::markRow(QListWidget *list, int row)
{
    for (int i = 0; i < list->count(); ++i)
        if (LnChartSettCellView *cell = cellAt(list, i))
            cell->setMarked(i == row);
}

void LnChartMenuViewController::assetRowChosen(int row)
{
    LnChartSettCellView *cell = cellAt(m_assets, row);
    if (!cell)
        return;
    // The mark moves before the names are compared, so the list shows the clicked row even when
    // nothing is stored.
    markRow(m_assets, row);
    m_assetRow = row;
    const QString name = cell->categoryNameLabel()->text();
    if (m_store.getAssetCategoryNameFromCategoryId(m_assetID.value_or(QString())) == name)
        return; // a category of the same name: nothing changes
    // The ID is found through the name on the cell, as the list item holds no ID of its own.
    m_assetID = m_store.getAssetCategoryIdFromCategoryName(name);
    // An unset ID is stored as an empty string, which loadSettings treats as no choice and
    // replaces with the first category.
    prefs().setValue(QStringLiteral("LnChartAssetCategory"), m_assetID.value_or(QString()));
    postSettingsChangeNotification();
}

// Follows the same steps as assetRowChosen, with the liability list, lookups and preference key.
void LnChartMenuViewController::liabilityRowChosen(int row)
{
    LnChartSettCellView *cell = cellAt(m_liabilities, row);
    if (!cell)
        return;
    markRow(m_liabilities, row);
    m_liabilityRow = row;
    const QString name = cell->categoryNameLabel()->text();
    if (m_store.getLiabilityCategoryNameFromCategoryId(m_liabilityID.value_or(QString())) == name)
        return;
    m_liabilityID = m_store.getLiabilityCategoryIdFromCategoryName(name);
    prefs().setValue(QStringLiteral("LnChartLiabilityCategory"), m_liabilityID.value_or(QString()));
    postSettingsChangeNotification();
}

void LnChartMenuViewController::typeRowChosen(int row)
{
    const QLX_ModelPtr &model = m_store.appData();
    if (!model || row < 0 || row >= model->types().size() || !model->types()[row])
        return;
    markRow(m_types, row);
    m_typeRow = row;
    // The ID is taken straight from the model by row, not through the name as for categories, so
    // there is no test for an equal name and each newly chosen row is stored and posted.
    m_typeID = model->types()[row]->ID();
    prefs().setValue(QStringLiteral("LnChartTypeCatKey"), m_typeID.value_or(QString()));
    postSettingsChangeNotification();
}

void LnChartMenuViewController::tagRowCheckHandler(int row, bool on)
{
    const QLX_ModelPtr &model = m_store.appData();
    if (!model || row < 0 || row >= model->tags().size() || !model->tags()[row] || !model->tags()[row]->ID())
        return;
    const QString id = *model->tags()[row]->ID();
    // A reference into the store, so the changes below alter the shared filter itself; the
    // preference and the notification follow once it is up to date.
    QStringList &selected = m_store.selectedTagIDs();
    // An ID is added only when absent, so repeated checks leave no duplicates, and unchecking
    // removes every copy there may be.
    if (on && !selected.contains(id))
        selected << id;
    else if (!on)
        selected.removeAll(id);
    prefs().setValue(QStringLiteral("NWFilterIDArrayKey"), selected);
    center().post(QStringLiteral("TagFilterChanged"));
}
