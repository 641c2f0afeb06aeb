#include "records/RecordsTableModel.h"

#include "exchange/MoneyStore.h"
#include "model/NWData.h"

#include <QLocale>

namespace {

const QList<QLX_NWLogPtr> &storeRecords()
{
    static const QList<QLX_NWLogPtr> none;
    const QLX_ModelPtr &model = NWData::shared().appData();
    return model ? model->nwLogArray() : none;
}

} // namespace

RecordsTableModel::RecordsTableModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int RecordsTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(storeRecords().size());
}

QVariant RecordsTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= storeRecords().size())
        return QVariant();
    if (role != Qt::DisplayRole && (role < NetWorthRole || role > CommentRole))
        return QVariant();
    const QList<QLX_NWLogPtr> &records = storeRecords();
    const QLX_NWLogPtr &record = records[index.row()];
    RowKey key;
    key.record = record;
    if (record) {
        key.assets = record->assets().value_or(0);
        key.liabilities = record->liabilities().value_or(0);
        key.year = record->year();
        key.month = record->month();
        key.note = record->note();
    }
    if (index.row() + 1 < records.size() && records[index.row() + 1]) {
        const QLX_NWLog &older = *records[index.row() + 1];
        key.olderNetWorth = older.assets().value_or(0) - older.liabilities().value_or(0);
    }
    key.currency = MoneyStore::current().baseCurrency();
    key.locale = QLocale().name();
    if (!m_lastRow || !(m_lastRow->first == key))
        m_lastRow.emplace(std::move(key), RecordRowText::fieldsForRow(records, index.row()));
    const RecordRowText::Fields &fields = m_lastRow->second;
    switch (role) {
    case Qt::DisplayRole:
    case NetWorthRole:
        return fields.nw;
    case NetWorthDeltaRole:
        return fields.nwDelta;
    case AssetsRole:
        return fields.assets;
    case LiabilitiesRole:
        return fields.liabilities;
    case MonthRole:
        return fields.month;
    case YearRole:
        return fields.year;
    case CommentRole:
        return fields.comment;
    default:
        return QVariant();
    }
}

void RecordsTableModel::reload()
{
    beginResetModel();
    m_lastRow.reset();
    endResetModel();
}
