#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>

// The master rows of the tags and types screens: one per tag or type, with its name,
// description, value in the newest record and (tags only) its colour's picture.
class MasterListModel : public QAbstractListModel {
    Q_OBJECT
public:
    struct Row {
        QString name;
        QString desc;
        QString amountText;
        QString imageName; // "" for none
    };
    enum Role { DescRole = Qt::UserRole + 1, AmountRole, ImageRole };

    using QAbstractListModel::QAbstractListModel;

    void setRows(const QList<Row> &rows);
    const QList<Row> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<Row> m_rows;
};
