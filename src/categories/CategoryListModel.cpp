/*
 * Builds the displayed category list from the shared store and lets drags rearrange it. Each
 * change of the rows runs inside a model reset and calls rebuildContents(), which empties the text
 * cache that content() refills as data() asks for rows. A drag travels as this model's identity
 * and a row number, and sourceRow() takes it back only when both still fit. Orders are set through
 * the category pointers, after which a completed move is announced with reordered().
 */
#include "categories/CategoryListModel.h"

#include "categories/CategoryReorder.h"
#include "categories/CategoryRoles.h"
#include "model/NWData.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>
#include <QUuid>

CategoryListModel::CategoryListModel(bool isAsset, QObject *parent)
    : QAbstractListModel(parent), m_isAsset(isAsset), m_identity(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

bool CategoryListModel::isZeroValueAsset(const QString &categoryID, bool isAsset)
{
    const QLX_ModelPtr &model = NWData::shared().appData();
    const QLX_NWLogPtr current = model ? model->currentLog() : nullptr;
    if (!current)
        return true;
    const auto &logs = isAsset ? current->assetLogs() : current->liabilityLogs();
    for (const QLX_CategoryLogPtr &log : logs) {
        // The first log with this ID decides. An unset value counts as 0, while exactly 0.01 is no
        // longer zero.
        if (log->categoryID() == categoryID)
            return log->value().value_or(0.0) < 0.01;
    }
    return true;
}

void CategoryListModel::refreshLocalAssets()
{
    beginResetModel();
    m_categories.clear();
    const QLX_ModelPtr &model = NWData::shared().appData();
    if (model) {
        for (const QLX_CategoryPtr &category : m_isAsset ? model->assetscat() : model->liabilitycat()) {
            // The value lookup comes last, so it runs just for hidden categories while the switch
            // is off.
            if (m_showHidden || !category->isHidden()
                || !isZeroValueAsset(category->ID().value_or(QString()), m_isAsset))
                m_categories.append(category);
        }
    }
    // A fresh data set has every order 0: it is shown in stored order, numbered once.
    const bool allZero = std::none_of(m_categories.cbegin(), m_categories.cend(),
                                      [](const QLX_CategoryPtr &c) { return c->sortOrder() > 0; });
    // Orders 0, 0, 0 become 0, 1, 2, but a single order above 0, as in 0, 0, 3, skips this. An
    // empty list passes the test too, and renumbering it does nothing.
    if (allZero)
        CategoryReorder::renumber(m_categories);
    CategoryReorder::sortByOrder(m_categories);
    rebuildContents();
    endResetModel();
}

void CategoryListModel::sortAndRenumber()
{
    beginResetModel();
    // Sorting has to come first because renumber() goes by present places: orders 0, 2, 3 close up
    // to 0, 1, 2.
    CategoryReorder::sortByOrder(m_categories);
    CategoryReorder::renumber(m_categories);
    rebuildContents();
    endResetModel();
}

void CategoryListModel::rebuildContents()
{
    // Without the clear, resize() would keep the texts of earlier rows in their old places.
    m_contents.clear();
    m_contents.resize(m_categories.size());
}

const CategoryCellContent &CategoryListModel::content(int row) const
{
    std::optional<CategoryCellContent> &slot = m_contents[row];
    if (!slot)
        slot = CategoryCellContent::make(m_categories.at(row), NWData::shared().appData().get(), m_isAsset, true);
    // The reference points into m_contents, so it must not be kept across a rebuild.
    return *slot;
}

int CategoryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_categories.size());
}

QVariant CategoryListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_contents.size())
        return QVariant();
    return this->content(index.row()).roleData(role);
}

Qt::ItemFlags CategoryListModel::flags(const QModelIndex &index) const
{
    // The invalid index stands for the list itself. Rows lack the drop flag, so the view aims
    // drops between them.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;
}

QMimeData *CategoryListModel::mimeData(const QModelIndexList &indexes) const
{
    int first = -1;
    for (const QModelIndex &index : indexes) {
        // Only the topmost row of a selection is carried: dragging rows 4 and 2 sends 2.
        if (index.isValid() && (first < 0 || index.row() < first))
            first = index.row();
    }
    if (first < 0)
        return nullptr;
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << m_identity << qint32(first);
    auto *data = new QMimeData;
    data->setData(MimeType, bytes);
    return data;
}

int CategoryListModel::sourceRow(const QMimeData *data) const
{
    if (!data || !data->hasFormat(MimeType))
        return -1;
    QDataStream stream(data->data(MimeType));
    QString identity;
    qint32 row = -1;
    stream >> identity >> row;
    // The fields are read in the order mimeData() wrote them. The range check covers a list that
    // has shrunk since the drag began.
    if (stream.status() != QDataStream::Ok || identity != m_identity || row < 0 || row >= m_categories.size())
        return -1;
    return row;
}

bool CategoryListModel::canDropMimeData(const QMimeData *data, Qt::DropAction, int, int, const QModelIndex &) const
{
    return sourceRow(data) >= 0;
}

bool CategoryListModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int,
                                     const QModelIndex &parent)
{
    if (action == Qt::IgnoreAction)
        return true;
    const int from = sourceRow(data);
    if (from < 0)
        return false;
    // A drop on a row counts as a drop above it; a drop past the rows as a drop at the end.
    int to = row;
    // Qt passes row -1 for a drop that is not between rows: with five rows, a parent at row 2
    // gives 2 and no parent gives 5.
    if (to < 0)
        to = parent.isValid() ? parent.row() : int(m_categories.size());
    beginResetModel();
    const bool moved = CategoryReorder::apply(m_categories, from, to);
    rebuildContents();
    endResetModel();
    // Sent after the reset has ended, so listeners find the finished list, and not sent when
    // apply() refused the move.
    if (moved)
        emit reordered();
    // Answered false: the rows were moved here, and the view must not remove them too.
    return false;
}
