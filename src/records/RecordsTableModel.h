#pragma once

#include "records/RecordRowText.h"

#include <QAbstractListModel>

class NWData;

// The store's monthly records as the rows of the records table, newest first. Each row
// hands out the texts of its cell under the roles below; reload() follows the store after
// any change.
class RecordsTableModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        NetWorthRole = Qt::UserRole + 1,
        NetWorthDeltaRole,
        AssetsRole,
        LiabilitiesRole,
        MonthRole,
        YearRole,
        CommentRole,
    };

    explicit RecordsTableModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // All the texts of row `row` at once (what data() hands out role by role).
    RecordRowText::Fields fields(int row) const;

    void reload();
};
