#pragma once

#include "records/RecordRowText.h"

#include <QAbstractListModel>
#include <optional>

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

    void reload();

private:
    // The row last asked for: a cell asks for each of its seven texts in turn, and making
    // them formats four amounts. Kept by what the texts are made of, so that a record
    // changed in place or another currency is never shown from it.
    struct RowKey {
        QLX_NWLogPtr record;
        double assets = 0;
        double liabilities = 0;
        std::optional<double> olderNetWorth;
        std::optional<double> year;
        std::optional<double> month;
        std::optional<QString> note;
        QString currency;
        QString locale;
        bool operator==(const RowKey &other) const = default;
    };
    mutable std::optional<std::pair<RowKey, RecordRowText::Fields>> m_lastRow;
};
