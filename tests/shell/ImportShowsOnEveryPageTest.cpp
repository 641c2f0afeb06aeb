// An import through the panel's Import button, as the user makes it, replaces the figures of
// every page: the pages the window is not showing at the time take the new archive as they
// next show, before their first paint, and the page on view at once.
#include "StoreWaits.h"
#include "ShellFixture.h"

#include "../model/QueryTestArchive.h"
#include "categories/TagsViewController.h"
#include "categories/TypeViewController.h"
#include "charts/line/LineChartViewController.h"
#include "charts/pie/BigPieChartViewController2.h"
#include "model/NWChartLog.h"
#include "model/CSVExporter.h"
#include "records/RecordsTableModel.h"
#include "records/TableBaseViewController.h"
#include "reports/CSVImportPanelVC.h"
#include "shell/DashboardController.h"
#include "shell/TotalsTitleField.h"
#include "shell/TotalsViewController.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/FileChooser.h"

#include <QAbstractButton>
#include <QPushButton>

namespace {

class ImportShowsOnEveryPage : public ShellFixture {
protected:
    // The one widget of that kind the window shows, once the sidebar has shown its page.
    template <class Page>
    Page *visit(AppDelegate &delegate, SidebarItem item)
    {
        delegate.sidebarButton(item)->click();
        QCoreApplication::processEvents();
        for (Page *page : delegate.window()->findChildren<Page *>())
            if (page->isVisible())
                return page;
        return nullptr;
    }

    void visitEveryPage(AppDelegate &delegate)
    {
        visit<LineChartViewController>(delegate, SidebarItem::LineChart);
        visit<BigPieChartViewController2>(delegate, SidebarItem::PieChart);
        visit<TagsViewController>(delegate, SidebarItem::CategoryTags);
        visit<TypeViewController>(delegate, SidebarItem::CategoryTypes);
        visit<QWidget>(delegate, SidebarItem::Dashboard);
    }
};

// A household before the import: one house, two months.
QLX_ModelPtr householdBefore()
{
    QLX_ModelPtr model = querytest::emptyArchive();
    model->assetscat().append(querytest::category("h", "House"));
    model->tags().append(querytest::tag("t0", "Home"));
    model->nwLogArray() = {querytest::record(2024, 2, {{"h", 300000}}), querytest::record(2024, 1, {{"h", 299000}})};
    return model;
}

// The household the CSV file brings: foreign names, a month under water, more of everything.
QLX_ModelPtr householdImported()
{
    QLX_ModelPtr model = querytest::emptyArchive();
    model->assetscat() = {querytest::category("a1", "Épargne logement 🏡", {"t1"}, "y1"),
                          querytest::category("a2", "Compte courant", {"t2"}, "y2"),
                          querytest::category("a3", "Actions (PEA) — a long, long name for a portfolio", {"t1", "t3"}, "y2")};
    model->liabilitycat() = {querytest::category("l1", "Prêt immobilier", {"t1"}, "y1")};
    model->tags() = {querytest::tag("t1", "Maison", "GREEN"), querytest::tag("t2", "Quotidien 💶"),
                     querytest::tag("t3", "Retraite", "RED")};
    model->types() = {querytest::type("y1", "Immobilier"), querytest::type("y2", "Liquidités")};
    model->nwLogArray() = {
        querytest::record(2025, 6, {{"a1", 12000}, {"a2", 2500}, {"a3", 8000}}, {{"l1", 180000}}),
        querytest::record(2025, 5, {{"a1", 11500}, {"a2", 900}}, {{"l1", 181000}}),
        querytest::record(2025, 4, {{"a1", 11000}, {"a2", 400}}, {{"l1", 182000}}),
        querytest::record(2025, 3, {{"a2", 300}}, {}),
    };
    return model;
}

TEST_F(ImportShowsOnEveryPage, EachPageShowsTheImportedFiguresWhenVisited)
{
    m_store->setAppData(householdBefore());
    ASSERT_EQ(testsupport::saveAndWait(*m_store), QString());
    AppDelegate &delegate = launch();
    // Every page has been made and shown the old household, and is hidden again.
    visitEveryPage(delegate);
    ASSERT_EQ(m_store->appData()->nwLogArray().size(), 2);

    const QString csv = m_folder.filePath("import.csv");
    ASSERT_TRUE(CSVExporter(householdImported()).exportToCSV(csv));
    FileChooser::setOpen([&](QWidget *, const QString &) { return csv; });
    delegate.importFromCSV();
    auto *panel = delegate.window()->findChild<CSVImportPanelVC *>();
    ASSERT_NE(panel, nullptr);
    panel->chooseButton()->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !panel->isReading() && panel->importedModel(); }));
    const int imports = postedCount("CSVImporterImport");
    panel->importButton()->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return postedCount("CSVImporterImport") > imports; }, 20000));
    QCoreApplication::processEvents();

    // The dashboard, on view: the records and the newest month's figures.
    auto *dashboard = dynamic_cast<DashboardController *>(delegate.controller(SidebarItem::Dashboard));
    ASSERT_NE(dashboard, nullptr);
    auto *table = qobject_cast<TableBaseViewController *>(dashboard->tableBaseView());
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->recordsModel()->rowCount(), 4);
    EXPECT_EQ(table->recordsModel()->index(0).data(RecordsTableModel::NetWorthRole).toString(), "($157,500)");
    EXPECT_EQ(table->recordsModel()->index(3).data(RecordsTableModel::NetWorthRole).toString(), "$300");
    auto *totals = delegate.window()->findChild<TotalsViewController *>();
    ASSERT_NE(totals, nullptr);
    EXPECT_TRUE(totals->titleField()->text().contains("($157,500)")) << totals->titleField()->text().toStdString();

    // Each other page as it is visited.
    LineChartViewController *line = visit<LineChartViewController>(delegate, SidebarItem::LineChart);
    ASSERT_NE(line, nullptr);
    QStringList points;
    for (const NWChartLog &point : line->model().dataArray())
        if (!point.isTrendPoint)
            points << QStringLiteral("%1-%2 %3").arg(point.year).arg(point.month).arg(point.nw);
    EXPECT_EQ(points, QStringList({"2025-3 300", "2025-4 -170600", "2025-5 -168600", "2025-6 -157500"}))
        << points.join(", ").toStdString();

    BigPieChartViewController2 *pie = visit<BigPieChartViewController2>(delegate, SidebarItem::PieChart);
    ASSERT_NE(pie, nullptr);
    ASSERT_TRUE(pie->model().currentLogItem());
    EXPECT_EQ(pie->model().currentLogItem()->month().value_or(0), 6.0);
    EXPECT_EQ(pie->model().sortedAssetLogs().size(), 3);
    EXPECT_EQ(pie->model().sortedLiabilityLogs().size(), 1);

    TagsViewController *tags = visit<TagsViewController>(delegate, SidebarItem::CategoryTags);
    ASSERT_NE(tags, nullptr);
    EXPECT_EQ(tags->masterModel()->rowCount(), 3);
    TypeViewController *types = visit<TypeViewController>(delegate, SidebarItem::CategoryTypes);
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(types->masterModel()->rowCount(), 2);
}

} // namespace
