/*
 * Paints the top rows of both category lists into throwaway pictures, one row per idle turn, using
 * the delegate of the category screens. A static flag admits a single run, and the idle callback
 * owns the object that carries the side, the row and that side's category list from turn to turn.
 * The model is fetched again on each turn, and without one the drawing ends.
 */
#include "categories/CategoryRowsAhead.h"

#include "categories/CategoryCellContent.h"
#include "categories/CategoryListModel.h"
#include "categories/CategoryReorder.h"
#include "categories/CategoryRoles.h"
#include "categories/CategoryViewController.h"
#include "categories/NWCategoryCellView.h"
#include "model/NWData.h"
#include "model/QLX_Model.h"
#include "platform/IdleTurns.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <memory>
#include <utility>

namespace {

// The side's categories in the order its list shows them (without renumbering anything:
// a list whose orders are all 0 shows in stored order).
QList<QLX_CategoryPtr> listedCategories(const QLX_Model &model, bool isAsset)
{
    QList<QLX_CategoryPtr> listed;
    for (const QLX_CategoryPtr &category : isAsset ? model.assetscat() : model.liabilitycat()) {
        // A visible category is listed at once; a hidden one stays out only when isZeroValueAsset
        // also answers true for it.
        if (!category->isHidden() || !CategoryListModel::isZeroValueAsset(category->ID().value_or(QString()), isAsset))
            listed.append(category);
    }
    CategoryReorder::sortByOrder(listed);
    return listed;
}

void drawCategoryRowAhead(const QLX_CategoryPtr &category, const QLX_Model &model, bool isAsset)
{
    const CategoryCellContent content = CategoryCellContent::make(category, &model, isAsset, true);
    QStandardItemModel rows;
    auto *item = new QStandardItem;
    for (const int role : {int(CategoryRoles::Name), int(CategoryRoles::Desc), int(CategoryRoles::Tokens),
                           int(CategoryRoles::Tags), int(CategoryRoles::FlagCurrency), int(CategoryRoles::ValueText)})
        item->setData(content.roleData(role), role);
    rows.appendRow(item);

    const qreal ratio = qApp->devicePixelRatio();
    const QSize size(CategoryViewController::ListWidth, NWCategoryCellView::RowHeight);
    // Sized in device pixels: at a ratio of 2 the 420 wide row needs 840, while the painter still
    // works in logical units.
    QImage picture(size * ratio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    QStyleOptionViewItem option;
    option.rect = QRect(QPoint(), size);
    option.font = QApplication::font("QListView");
    NWCategoryCellView().paint(&painter, option, rows.index(0, 0));
}

} // namespace

void CategoryRowsAhead::startWhenIdle(QObject *context)
{
    static bool started = false;
    if (std::exchange(started, true))
        return;
    auto rows = std::make_shared<CategoryRowsAhead>();
    platform::IdleTurns::run(context, [rows] { return rows->drawNextRow(); });
}

bool CategoryRowsAhead::drawNextRow()
{
    const QLX_ModelPtr &model = NWData::shared().appData();
    if (!model)
        return false;
    while (m_side < 2) {
        const bool isAsset = m_side == 0;
        if (m_row == 0 && m_categories.isEmpty())
            m_categories = listedCategories(*model, isAsset);
        // With 25 categories this draws rows 0 to 19, with 3 it draws rows 0 to 2; then the side
        // is done.
        if (m_row < std::min<qsizetype>(RowsPerSide, m_categories.size())) {
            drawCategoryRowAhead(m_categories.at(m_row++), *model, isAsset);
            return true;
        }
        // Moves on within the same turn, so an empty side uses up no idle turn.
        ++m_side;
        m_row = 0;
        m_categories.clear();
    }
    return false;
}
