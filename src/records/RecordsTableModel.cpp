/*
 * Shows the shared store's records as a list model without holding a copy. Every call reads the
 * store afresh through storeRecords() and leaves the texts to RecordRowText, so views learn of a
 * change in the store only when reload() is called.
 */
#include "records/RecordsTableModel.h"

#include "model/NWData.h"
#include "records/RecordRowText.h"

namespace {

const QList<QLX_NWLogPtr> &storeRecords()
{
    // Gives the returned reference something lasting to point to while the store has no model.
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
    // A list's rows have no children, so a valid parent has none.
    return parent.isValid() ? 0 : int(storeRecords().size());
}

QVariant RecordsTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= storeRecords().size())
        return QVariant();
    // Turns other roles away before all of a row's texts are built for nothing. The range test
    // relies on the roles being consecutive, with CommentRole last.
    if (role != Qt::DisplayRole && (role < NetWorthRole || role > CommentRole))
        return QVariant();
    const RecordRowText::Fields fields = RecordRowText::fieldsForRow(storeRecords(), index.row());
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

RecordRowText::Fields RecordsTableModel::fields(int row) const
{
    return RecordRowText::fieldsForRow(storeRecords(), row);
}

void RecordsTableModel::reload()
{
    // Nothing happens between the two calls because no rows are held here; the reset makes views
    // ask again, and it invalidates their persistent indexes.
    beginResetModel();
    endResetModel();
}
