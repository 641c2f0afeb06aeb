/*
 * Builds the rate list once from the shared store and afterwards rewrites its rows only when the
 * decimals setting changes. The constructor runs loadView(), which lays out the widgets, sorts the
 * currencies and adds one cell per listed code, and then subscribes to the settings notification.
 * m_rowCodes runs parallel to the list's rows and tells decimalsChanged() which code to write into
 * which cell. fillRow() serves both the first filling and the later ones.
 */
#include "exchange/ExchangerateVC.h"

#include "exchange/NWCurrencyFormatter.h"
#include "exchange/XchLogCellView.h"
#include "model/NWData.h"
#include "model/QLX_Model.h"
#include "platform/NotificationCenter.h"
#include "platform/Preferences.h"
#include "platform/Strings.h"
#include "widgets/CurrencyFlag.h"
#include "widgets/GenericTableRowDecorator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

ExchangerateVC::ExchangerateVC(platform::Preferences &preferences, platform::NotificationCenter &center,
                               QWidget *parent)
    : QWidget(parent), m_preferences(preferences)
{
    loadView();
    // Subscribed after loadView(), so the handler finds the list and its cells already made.
    center.addObserver(this, DecimalsChangedNotification, [this](const platform::Notification &) { decimalsChanged(); });
}

void ExchangerateVC::readMaxDecimalPlaces()
{
    const std::optional<qint64> decimals = m_preferences.integerValue(MaxDecimalsKey);
    // Clamped as a 64-bit value before the narrowing to int, so a huge setting cannot wrap round:
    // 20 gives 12, -1 gives 0, and no setting gives 5.
    m_maxDecimalPlaces = decimals ? int(std::clamp<qint64>(*decimals, 0, 12)) : DefaultMaxDecimals;
}

void ExchangerateVC::decimalsChanged()
{
    readMaxDecimalPlaces();
    // fillRow() reads the store again, so a rate that changed since the list was opened is brought
    // up to date as well. With no supported base there are no rows and the loop does nothing.
    for (int row = 0; row < m_rowCodes.size(); ++row)
        fillRow(cellForRow(row), m_rowCodes.at(row));
}

void ExchangerateVC::loadView()
{
    m_titleLbl = new QLabel(platform::localized("Exchange rates in"), this);
    m_hostCurrencyLbl = new QLabel(this);
    QFont bold = m_hostCurrencyLbl->font();
    bold.setBold(true);
    m_hostCurrencyLbl->setFont(bold);
    m_ratesDayLbl = new QLabel(this);
    m_closeButton = new QPushButton(platform::localized("Close"), this);
    connect(m_closeButton, &QPushButton::clicked, this, &ExchangerateVC::closeAction);
    m_tableView = new QListWidget(this);
    // Holds because every item below gets the same size hint; rows of differing heights would need
    // this switched off.
    m_tableView->setUniformItemSizes(true);
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);

    auto *header = new QHBoxLayout;
    header->addWidget(m_titleLbl);
    header->addWidget(m_hostCurrencyLbl, 1);
    auto *footer = new QHBoxLayout;
    footer->addStretch(1);
    footer->addWidget(m_closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 12);
    layout->addLayout(header);
    layout->addWidget(m_ratesDayLbl);
    layout->addWidget(m_tableView, 1);
    layout->addLayout(footer);
    setFixedSize(420, 440);

    // Has to come before the rows are filled, since fillRow() formats with m_maxDecimalPlaces.
    readMaxDecimalPlaces();

    const NWData &store = NWData::shared();
    const auto &supported = store.supportedCurrencies();
    m_sortedCurrency = supported.keys();
    // The keys come from the same table the comparison looks names up in, so each look-up finds
    // its entry.
    std::sort(m_sortedCurrency.begin(), m_sortedCurrency.end(), [&](const QString &a, const QString &b) {
        return supported.value(a)->FullName() < supported.value(b)->FullName();
    });

    const auto baseRow = baseCurrency();
    const QString base = baseRow ? baseRow->ShortName() : QString();
    m_hostCurrencyLbl->setText(baseRow ? baseRow->FullName() : QString());
    // The title names the code that has no rates: the chosen base if there is one, else the
    // store's local code, and a separate sentence when both are unknown.
    if (!baseRow) {
        const std::optional<QString> chosen = store.appData() ? store.appData()->baseCurrency() : std::nullopt;
        const QString code = chosen ? *chosen : store.localCurrencyCode();
        m_titleLbl->setText(code.isEmpty() ? platform::localized("No exchange rates: no base currency is known")
                                           : platform::localized("No exchange rates for %1").arg(code));
    }
    const QDate day = store.rateTable().euroRatesDate();
    m_ratesDayLbl->setText(day.isValid()
                               ? platform::localized("Rates of %1").arg(QLocale().toString(day, QLocale::LongFormat))
                               : platform::localized("Rates not yet refreshed"));

    // Every currency is listed once the base is known, those without a delivered rate
    // (every one, before the first rates arrive) with no figure.
    if (baseRow) {
        for (const QString &code : std::as_const(m_sortedCurrency)) {
            // The base is left out of the rows but stays in m_sortedCurrency, so a row number must
            // be looked up in m_rowCodes: with A, B, C sorted and B the base, row 1 is C.
            if (code == base)
                continue;
            // Constructing the item with the list as its parent appends it, so the rows follow the
            // sorted order.
            auto *item = new QListWidgetItem(m_tableView);
            item->setSizeHint(QSize(0, 30));
            auto *cell = new XchLogCellView;
            fillRow(cell, code);
            // Appended once per item, in step with the list; decimalsChanged() depends on the two
            // having the same order.
            m_rowCodes << code;
            // Passes ownership of the parentless cell to the list widget.
            m_tableView->setItemWidget(item, cell);
        }
    }
    GenericTableRowDecorator::install(m_tableView);
}

void ExchangerateVC::fillRow(XchLogCellView *cell, const QString &code) const
{
    const NWData &store = NWData::shared();
    // The code must be a supported one, as the entry is used without a test; the codes in
    // m_rowCodes come from this table's own keys.
    const auto row = store.supportedCurrencies().value(code);
    cell->currencyName()->setText(row->FullName());
    cell->currencySymbol()->setText(row->Symbol());
    CurrencyFlag::show(cell->currencyFlag(), row->ImageName());
    const auto baseRow = baseCurrency();
    const auto rate = store.exchangeRates().value(code);
    // A rate held by the store is not enough: one that no source delivered also shows the dash, as
    // does a missing base or a missing rate entry.
    if (!baseRow || !rate || !store.hasSourcedRate(code)) {
        cell->exchangeRate()->setText(NoRateText);
        return;
    }
    // The rate is an amount of the base currency, written where the person's amounts are.
    cell->exchangeRate()->setText(NWCurrencyFormatter::asBaseAmount(toDecimalExchRateString(
        rate->exchangeRate(), NWCurrencyFormatter::rateDecimals(rate->exchangeRate(), m_maxDecimalPlaces))));
}

std::shared_ptr<QLX_Currency> ExchangerateVC::baseCurrency()
{
    // The local currency row outlives a switch to a base no table supports; only a
    // supported base is named.
    const NWData &store = NWData::shared();
    // Null means there is no base to quote in; callers must test for it before reading a name.
    return store.supportsForeignCurrencies() ? store.localCurrency() : nullptr;
}

int ExchangerateVC::numberOfRows() const
{
    return m_tableView->count();
}

XchLogCellView *ExchangerateVC::cellForRow(int row) const
{
    // The item is only a placeholder in the list; the labels live in the widget set on it, hence
    // the cast.
    return qobject_cast<XchLogCellView *>(m_tableView->itemWidget(m_tableView->item(row)));
}

void ExchangerateVC::closeAction()
{
    // Hides and deletes nothing itself: the widget stays until whoever receives the signal closes
    // it.
    emit closeRequested();
}

QString ExchangerateVC::toDecimalExchRateString(double rate, int decimals)
{
    return NWCurrencyFormatter::toDecimalExchRateString(rate, decimals);
}
