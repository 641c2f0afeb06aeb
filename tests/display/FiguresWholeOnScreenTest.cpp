// Every figure on the dashboard and in the record editor is drawn whole inside its box, or
// visibly shortened (a unit such as "1.2 T", or an ending "…" with the whole figure in the
// tooltip), on the real screen: amounts of 0.01 to a trillion either way and a bitcoin rate
// of 68814.0284, in English, German, French and Egyptian Arabic, in the default window and
// the smallest.
#include "PopoverOnScreen.h"
#include "SystemLocalePin.h"

#include "charts/line/LineChartViewController.h"
#include "exchange/NWCurrencyFormatter.h"
#include "platform/FittedFigure.h"
#include "plot/GraphDrawTurns.h"
#include "plot/GraphHostView.h"
#include "records/HoverEditTableView.h"
#include "records/HoverTableView.h"
#include "records/NWCategoryLogCellView.h"
#include "records/NWCellDelegate.h"
#include "records/NWCellView.h"
#include "records/NWEntryViewController.h"
#include "records/NWNonTabTableTextField.h"
#include "records/NWTableTextField.h"
#include "records/TableBaseViewController.h"
#include "shell/DashboardController.h"
#include "shell/TotalsTitleField.h"
#include "shell/TotalsViewController.h"
#include "widgets/FigureLabel.h"
#include "widgets/ZududerGraphHost.h"

#include "ContrastProbe.h"
#include "SceneTextChecks.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <cmath>
#include <functional>
#include <tuple>

namespace {

using Side = RecordEditorModel::Side;

constexpr double BitcoinRate = 68814.0284;
const QChar Ellipsis(0x2026);

struct Setting {
    const char *locale;
    double value;
};

std::string describe(const Setting &s)
{
    return std::string(s.locale) + " " + QString::number(s.value, 'g', 12).toStdString();
}

QJsonObject category(const char *id, const char *name, const char *currency = nullptr)
{
    return {{"ID", id},           {"name", name},           {"desc", QJsonValue()},
            {"is_foreign", currency != nullptr},                {"currency", currency ? QJsonValue(currency) : QJsonValue()},
            {"tags", QJsonValue()}, {"is_depreciable", false}, {"depr_rate", QJsonValue()},
            {"sort_order", 0},    {"is_hidden", false},     {"type_id", QJsonValue()}};
}

QJsonObject categoryLog(const char *id, int month, double value, std::optional<double> rate = {},
                        std::optional<double> foreign = {}, int year = 2024)
{
    return {{"cat", id},
            {"year", year},
            {"month", month},
            {"value", value},
            {"exch", rate ? QJsonValue(*rate) : QJsonValue()},
            {"fvalue", foreign ? QJsonValue(*foreign) : QJsonValue()}};
}

// Two records, July and August 2024: a cash asset holding the figure (a debt when it is
// negative) and one bitcoin at the rate, half the figure in July.
QByteArray dataFile(double figure)
{
    QJsonArray records;
    for (int month : {7, 8}) {
        const double amount = month == 8 ? figure : figure / 2;
        const double cash = std::max(0.0, amount);
        const double debt = std::max(0.0, -amount);
        const double bitcoin = std::round(BitcoinRate * 100) / 100;
        records.prepend(QJsonObject{
            {"year", 2024},
            {"month", month},
            {"TS", 45000 + month * 30},
            {"note", QJsonValue()},
            {"assets", cash + bitcoin},
            {"liabilities", debt},
            {"nw", cash + bitcoin - debt},
            {"a_logs", QJsonArray{categoryLog("A-CASH", month, cash), categoryLog("A-BTC", month, bitcoin, BitcoinRate, 1.0)}},
            {"l_logs", QJsonArray{categoryLog("L-LOAN", month, debt)}}});
    }
    const QJsonObject root{{"version", "2.11"},
                           {"base_currency", "USD"},
                           {"a_cat", QJsonArray{category("A-CASH", "Cash"), category("A-BTC", "Bitcoin", "XBT")}},
                           {"l_cat", QJsonArray{category("L-LOAN", "Loan")}},
                           {"nw_logs", records},
                           {"types", QJsonArray()}};
    return QJsonDocument(root).toJson();
}

// A euro household in debt by about 86,000 in December 2024 that holds a trust fund of a
// trillion in January 2025, with a bitcoin at the rate in both months.
QByteArray trustFundDataFile()
{
    const double bitcoin = std::round(BitcoinRate * 100) / 100;
    const double debt = 86000 + bitcoin;
    QJsonArray records;
    for (const auto &[year, month, trust] : {std::tuple{2024, 12, 0.0}, std::tuple{2025, 1, 1e12}}) {
        records.prepend(QJsonObject{
            {"year", year},
            {"month", month},
            {"TS", 46000 + year * 12 + month},
            {"note", QJsonValue()},
            {"assets", trust + bitcoin},
            {"liabilities", debt},
            {"nw", trust + bitcoin - debt},
            {"a_logs", QJsonArray{categoryLog("A-TRUST", month, trust, {}, {}, year),
                                  categoryLog("A-BTC", month, bitcoin, BitcoinRate, 1.0, year)}},
            {"l_logs", QJsonArray{categoryLog("L-LOAN", month, debt, {}, {}, year)}}});
    }
    const QJsonObject root{{"version", "2.11"},
                           {"base_currency", "EUR"},
                           {"a_cat", QJsonArray{category("A-TRUST", "Trust fund"), category("A-BTC", "Bitcoin", "XBT")}},
                           {"l_cat", QJsonArray{category("L-LOAN", "Loan")}},
                           {"nw_logs", records},
                           {"types", QJsonArray()}};
    return QJsonDocument(root).toJson();
}

// A text as drawn is the whole figure, or a shorter form with a unit, or just "…"; never a
// figure with digits cut off before a "…" (which reads as another number).
bool wholeOrVisiblyShortened(const QString &shown, const QString &whole, bool tooltipHoldsWhole)
{
    if (shown == whole)
        return true;
    if (!tooltipHoldsWhole)
        return false;
    // A change drawn as its amount alone, whole, without its percentage.
    if (!shown.isEmpty() && whole.startsWith(shown + QStringLiteral("  (")))
        return true;
    static const QRegularExpression digit(QStringLiteral(u"[\\d\u0660-\u0669]"));
    if (shown.endsWith(Ellipsis))
        return !shown.contains(digit);
    static const QRegularExpression unit(QStringLiteral(u"[\\d\u0660-\u0669]\u00A0[KMBT]"));
    return shown.contains(unit);
}

// Whether a column of the picture holds ink: a pixel far from the picture's ground (its most
// common colour).
class Ink {
public:
    explicit Ink(const QImage &picture)
        : m_picture(picture.convertToFormat(QImage::Format_RGB32))
    {
        QHash<QRgb, int> counts;
        for (int y = 0; y < m_picture.height(); ++y)
            for (int x = 0; x < m_picture.width(); ++x)
                ++counts[m_picture.pixel(x, y)];
        int most = -1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > most)
                most = it.value(), m_ground = it.key();
    }
    bool inColumn(int x) const
    {
        if (x < 0 || x >= m_picture.width())
            return false;
        for (int y = 0; y < m_picture.height(); ++y) {
            const QRgb p = m_picture.pixel(x, y);
            if (std::abs(qRed(p) - qRed(m_ground)) + std::abs(qGreen(p) - qGreen(m_ground)) +
                    std::abs(qBlue(p) - qBlue(m_ground)) > 120)
                return true;
        }
        return false;
    }

private:
    QImage m_picture;
    QRgb m_ground = 0;
};

class FiguresWholeOnScreen : public PopoverOnScreen, public ::testing::WithParamInterface<Setting> {
protected:
    // A text field of the editor: its text as drawn fits its room, and on the screen no
    // glyph is cut at the room's left edge (where a scrolled text loses its first digits).
    void expectFieldWhole(TableTextFieldBase *field, const char *what)
    {
        if (!field->isVisible() || field->text().isEmpty())
            return;
        SCOPED_TRACE(std::string(what) + " " + field->text().toStdString() + " drawn as " +
                     field->shownText().toStdString());
        const QString shown = field->shownText();
        EXPECT_TRUE(wholeOrVisiblyShortened(shown, field->text(), true));
        EXPECT_LE(QFontMetricsF(field->shownFont()).horizontalAdvance(shown), field->textRoom().width() + 0.5);
        const QRect room = field->textRoom();
        const QImage screen = ContrastProbe::grabScreen(field);
        const Ink ink(screen.copy(room.adjusted(0, 1, 0, -1)));
        EXPECT_FALSE(ink.inColumn(0)) << "a glyph is cut at the left edge";
    }

    void expectLabelWhole(FigureLabel *label, const char *what)
    {
        if (label->text().isEmpty())
            return;
        const QString shown = label->shownText();
        SCOPED_TRACE(std::string(what) + " " + label->text().toStdString() + " drawn as " + shown.toStdString());
        EXPECT_TRUE(wholeOrVisiblyShortened(shown, label->text(), label->toolTip() == label->text()));
        EXPECT_LE(QFontMetricsF(label->shownFont()).horizontalAdvance(shown), label->contentsRect().width() + 0.5);
        EXPECT_GE(label->shownFont().pointSizeF(), std::min(8.0, label->font().pointSizeF()) - 1e-9);
    }

    void expectPlainLabelWhole(QLabel *label, QWidget *box, const char *what)
    {
        SCOPED_TRACE(std::string(what) + " " + label->text().toStdString());
        EXPECT_GE(label->contentsRect().width(), QFontMetricsF(label->font()).horizontalAdvance(label->text()) - 0.5);
        const QRect inBox(label->mapTo(box, QPoint(0, 0)), label->size());
        EXPECT_TRUE(box->rect().contains(inBox));
    }

    // Each text a chart draws (axis, goal, legend and slice labels) is whole: its text in the
    // font it is drawn in fits the box it is drawn in, at no less than the readable floor,
    // no two cover each other, each lies inside the chart's view where the view is in sight,
    // and on the screen there is ink where it stands. A shortened one ends in "…" after a
    // name, never after digits, or in a unit.
    void expectChartTextsWhole(GraphHostView *host, const char *what)
    {
        if (!host || !host->isVisible())
            return;
        const GraphScene scene = host->scene();
        EXPECT_EQ(scenechecks::overlaps(scene.texts), QStringList()) << what;
        EXPECT_EQ(scenechecks::outside(scene.texts, QRectF(host->rect()).adjusted(-0.5, -0.5, 0.5, 0.5)), QStringList())
            << what;
        // The part of the view its ancestors leave in sight (a pane narrower than its chart
        // cuts the chart off).
        QRegion inSight(host->rect());
        for (QWidget *w = host; w->parentWidget(); w = w->parentWidget())
            inSight &= QRect(host->mapFrom(w->parentWidget(), QPoint(0, 0)), w->parentWidget()->size());
        const QImage screen = ContrastProbe::grabScreen(host);
        for (const GraphScene::Text &text : scene.texts) {
            if (text.text.isEmpty())
                continue;
            SCOPED_TRACE(std::string(what) + " " + scenechecks::describe(text).toStdString());
            // The box as drawn upright: a turned label's sides.
            QSizeF box = text.rect.size();
            if (!text.shape.isEmpty())
                box = QSizeF(QLineF(text.shape[0], text.shape[1]).length(), QLineF(text.shape[0], text.shape[3]).length());
            const bool wraps = text.owner == QLatin1String("title");
            const QSizeF needed = QFontMetricsF(text.font)
                                      .boundingRect(QRectF(QPointF(), box), Qt::AlignCenter | (wraps ? Qt::TextWordWrap : 0),
                                                    text.text)
                                      .size();
            EXPECT_LE(needed.width(), box.width() + 0.5) << "the text is wider than its box";
            EXPECT_LE(needed.height(), box.height() + 0.5) << "the text is taller than its box";
            const qreal size = text.font.pointSizeF() > 0 ? text.font.pointSizeF() : text.font.pixelSize() * 0.75;
            EXPECT_GE(size, FittedFigure::FloorPointSize - 1e-9) << "drawn below the readable floor";
            for (const QString &line : text.text.split(QLatin1Char('\n'))) {
                static const QRegularExpression digitThenEllipsis(QStringLiteral(u"[\\d\u0660-\u0669][^\\p{L}]*\u2026$"));
                EXPECT_FALSE(line.contains(digitThenEllipsis)) << "a figure cut before its \"…\": " << line.toStdString();
            }
            const QRect drawn = text.rect.toAlignedRect().intersected(host->rect());
            EXPECT_TRUE(QRegion(text.rect.toRect().adjusted(1, 1, -1, -1)).subtracted(inSight).isEmpty())
                << "part of the text is cut off with the chart";
            if (text.shape.isEmpty() && drawn.width() > 2 && drawn.height() > 2) {
                // A chart drawn afresh after a resize takes its turn: the screen is read
                // again until the text is there.
                const auto inked = [&](const QImage &picture) {
                    const Ink ink(picture.copy(drawn));
                    for (int x = 0; x < drawn.width(); ++x)
                        if (ink.inColumn(x))
                            return true;
                    return false;
                };
                EXPECT_TRUE(inked(screen) || testsupport::waitUntil([&] { return inked(ContrastProbe::grabScreen(host)); }, 10000))
                    << "no ink on the screen where the text stands";
            }
        }
    }

    // Until every graph waiting for its turn has drawn.
    static void waitForGraphs() { ASSERT_TRUE(graphsDrawn()); }

    void checkDashboard(const Setting &setting)
    {
        SCOPED_TRACE("dashboard");
        waitForGraphs();
        // The totals line: every amount whole or in a shorter form; shortened, the whole
        // line is the tooltip.
        TotalsTitleField *title = totalsPanel()->titleField();
        // The line is fitted again once the window's resize has settled.
        testsupport::waitUntil([&] {
            return TotalsTitleLine::measureWithFonts(title->runs(), title->pointSize())
                   <= title->width() - TotalsTitleLine::FieldInset + 0.5;
        });
        const double measured = TotalsTitleLine::measureWithFonts(title->runs(), title->pointSize());
        EXPECT_LE(measured, title->width() - TotalsTitleLine::FieldInset + 0.5) << title->text().toStdString();
        const bool shortened = !title->toolTip().isEmpty();
        for (const TotalsTitleLine::Run &run : title->runs()) {
            if (run.face != TotalsTitleLine::Face::Bold)
                continue;
            EXPECT_TRUE(shortened || run.shorter.isEmpty() || !run.text.contains(QStringLiteral(u"\u00A0T")));
            static const QRegularExpression amount(QStringLiteral(u"[\\d\u0660-\u0669]$|[\\d\u0660-\u0669][^\\d\u0660-\u0669]*$"));
            EXPECT_TRUE(run.text.contains(amount) || run.text.endsWith(Ellipsis)) << run.text.toStdString();
        }
        EXPECT_TRUE(title->text().contains(QStringLiteral("Net worth")) || shortened);
        (void)setting;

        // The records list: each figure of each row, in the cell the row is drawn from.
        HoverTableView *view = recordsTable()->tableView();
        auto *delegate = qobject_cast<NWCellDelegate *>(view->itemDelegate());
        ASSERT_NE(delegate, nullptr);
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            const QModelIndex index = view->model()->index(row, 0);
            NWCellView *cell = delegate->cellFor(index, view->visualRect(index).size());
            expectLabelWhole(cell->nwField(), "row's net worth");
            expectLabelWhole(cell->nwDeltaField(), "row's change");
            // A change keeps its amount: never the percentage alone.
            const QString change = cell->nwDeltaField()->shownText();
            EXPECT_FALSE(!change.contains(QLatin1Char('(')) &&
                         (change.endsWith(QLatin1Char('%')) || change.endsWith(QChar(0x066A))))
                << "the change's amount is gone: " << change.toStdString();
            expectLabelWhole(cell->asField(), "row's assets");
            expectLabelWhole(cell->lbField(), "row's liabilities");
        }
        expectChartTextsWhole(totalsPanel()->hostView(), "donut");
        expectChartTextsWhole(totalsPanel()->hostViewB(), "bars");
        auto *dashboard = dynamic_cast<DashboardController *>(m_delegate->controller(SidebarItem::Dashboard));
        ASSERT_NE(dashboard, nullptr);
        if (auto *line = dashboard->view()->findChild<LineChartViewController *>())
            expectChartTextsWhole(line->hostView(), "line chart");
    }

    // The figures of `data` under the setting's locale, in the default window and the
    // smallest; `more` checks the dashboard further in each.
    void checkInBothWindows(const Setting &setting, const QByteArray &data, const std::function<void()> &more = {})
    {
        const QByteArray name = QByteArray(setting.locale) + ".UTF-8";
        const SystemLocalePin pin(name.constData());
        ASSERT_TRUE(pin.active()) << pin.problem();
        writeDataFile(data);
        ASSERT_NE(startWith(QString()), nullptr);
        for (const QSize size : {DefaultWindowSize, QSize(980, 620)}) {
            SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()));
            window()->setFrame(QRect(QPoint(100, 60), size), false);
            ASSERT_TRUE(testsupport::waitUntil([&] { return window()->size() == size; }));
            // Laid out and drawn at that size.
            ASSERT_TRUE(testsupport::repaintedThrough(window()));
            checkDashboard(setting);
            if (more)
                more();
            checkChartPages();
            checkEditor();
        }
    }

    // The chart pages: every chart's texts whole, once each page's graphs have drawn.
    void checkChartPages()
    {
        for (const auto &[item, name] : {std::pair{SidebarItem::LineChart, "line chart page"},
                                         std::pair{SidebarItem::PieChart, "pie chart page"},
                                         std::pair{SidebarItem::AnnualChart, "annual chart page"}}) {
            SCOPED_TRACE(name);
            QWidget *page = showScreen(item);
            ASSERT_NE(page, nullptr);
            waitForGraphs();
            int charts = 0;
            for (GraphHostView *host : page->findChildren<GraphHostView *>()) {
                charts += host->isVisible() && !host->scene().texts.isEmpty();
                expectChartTextsWhole(host, name);
            }
            EXPECT_GT(charts, 0) << "no chart with texts shown";
        }
        showScreen(SidebarItem::Dashboard);
    }

    void checkEditor()
    {
        SCOPED_TRACE("record editor");
        selectRecordRow(0);
        QTest::mouseClick(recordsTable()->editButton(), Qt::LeftButton);
        NWEntryViewController *editor = shownEditor();
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(testsupport::waitUntil([&] { return editor->allRowsFilled(); }));
        QApplication::processEvents();
        // The keyboard in the note: no field shows the text being edited.
        editor->noteLabel()->setFocus();
        QApplication::processEvents();
        NWCategoryLogCellView *bitcoin = nullptr;
        for (Side side : {Side::Assets, Side::Liabilities}) {
            for (int row = 0; NWCategoryLogCellView *cell = editor->cellAt(side, row); ++row) {
                if (cell->categoryLabel()->text() == QStringLiteral("Bitcoin"))
                    bitcoin = cell;
                expectFieldWhole(cell->valueLabel(), "value");
                expectFieldWhole(cell->exchangeRateField(), "rate");
            }
        }
        ASSERT_NE(bitcoin, nullptr);
        EXPECT_TRUE(bitcoin->exchangeRateField()->isVisible());
        // A rate has no shorter form: the bitcoin's is drawn with every digit.
        EXPECT_EQ(bitcoin->exchangeRateField()->shownText(), bitcoin->exchangeRateField()->text());
        EXPECT_TRUE(bitcoin->exchangeRateField()->text().contains(QStringLiteral("0284")) ||
                    bitcoin->exchangeRateField()->text().contains(QString::fromUtf8("٠٢٨٤")))
            << bitcoin->exchangeRateField()->text().toStdString();
        for (QLabel *total : {editor->totalNWLabel(), editor->totalAssetLabel(), editor->totalLiabilityLabel()})
            expectPlainLabelWhole(total, editor, "total");
        QTest::mouseClick(recordsTable()->editButton(), Qt::LeftButton);
        ASSERT_TRUE(testsupport::waitUntil([&] { return !recordsTable()->EditNWRecordPopover(); }, 10000));
    }
};

TEST_P(FiguresWholeOnScreen, InTheDefaultWindowAndTheSmallest)
{
    const Setting setting = GetParam();
    SCOPED_TRACE(describe(setting));
    checkInBothWindows(setting, dataFile(setting.value));
}

class FiguresWholeForATrustFund : public FiguresWholeOnScreen {};

// A trillion next to a debt: the editor draws the trillion whole or as "€1.0 T", never cut,
// the bitcoin's rate whole, the list keeps the change's amount, and each year's bar has its
// year below it, in the default window and the smallest.
TEST_P(FiguresWholeForATrustFund, InTheDefaultWindowAndTheSmallest)
{
    const Setting setting = GetParam();
    SCOPED_TRACE(setting.locale);
    checkInBothWindows(setting, trustFundDataFile(), [&] {
        GraphHostView *bars = totalsPanel()->hostViewB();
        if (!bars || !bars->isVisible())
            return;
        const GraphScene scene = bars->scene();
        for (const QString &year : {QStringLiteral("2024"), QStringLiteral("2025")}) {
            const bool labelled = std::any_of(scene.texts.begin(), scene.texts.end(), [&](const GraphScene::Text &t) {
                return t.owner == QLatin1String("x") && t.text == year;
            });
            EXPECT_TRUE(labelled) << "the bar of " << year.toStdString() << " has no year";
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Everywhere, FiguresWholeForATrustFund,
                         ::testing::Values(Setting{"en_US", 1e12}, Setting{"de_AT", 1e12}, Setting{"de_DE", 1e12},
                                           Setting{"fr_FR", 1e12}, Setting{"ar_EG", 1e12}),
                         [](const ::testing::TestParamInfo<Setting> &info) {
                             return std::string(info.param.locale);
                         });

class FigureBeingTyped : public FiguresWholeOnScreen {};

// A trillion typed key by key into a value field, grouped and with its cents: at every key the text being typed fits the
// field, stepping down in size, until the readable floor is reached; only beyond the floor may
// it scroll. With the keyboard gone the field has its own size again.
TEST_P(FigureBeingTyped, StepsDownToTheFloorBeforeItScrolls)
{
    const Setting setting = GetParam();
    SCOPED_TRACE(setting.locale);
    const QByteArray name = QByteArray(setting.locale) + ".UTF-8";
    const SystemLocalePin pin(name.constData());
    ASSERT_TRUE(pin.active()) << pin.problem();
    writeDataFile(dataFile(0.01));
    ASSERT_NE(startWith(QString()), nullptr);
    for (const QSize size : {DefaultWindowSize, QSize(980, 620)}) {
        SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()));
        window()->setFrame(QRect(QPoint(100, 60), size), false);
        ASSERT_TRUE(testsupport::waitUntil([&] { return window()->size() == size; }));
        selectRecordRow(0);
        QTest::mouseClick(recordsTable()->editButton(), Qt::LeftButton);
        NWEntryViewController *editor = shownEditor();
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(testsupport::waitUntil([&] { return editor->allRowsFilled(); }));
        TableTextFieldBase *field = nullptr;
        for (int row = 0; NWCategoryLogCellView *cell = editor->cellAt(Side::Assets, row); ++row)
            if (cell->categoryLabel()->text() == QStringLiteral("Cash"))
                field = cell->valueLabel();
        ASSERT_NE(field, nullptr);
        const QFont own = field->font();
        const double floor = FittedFigure::floorFont(own).pointSizeF();
        QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
        ASSERT_TRUE(testsupport::waitUntil([&] { return field->hasFocus(); }));
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        ASSERT_EQ(field->selectedText(), field->text());
        bool stepped = false;
        // As the person writes it: grouped, with the cents, in the locale's own marks.
        const QString trillion = QLocale(QString::fromLatin1(setting.locale)).toString(1e12, 'f', 2);
        for (const QChar key : trillion) {
            if (key.unicode() < 0x80)
                QTest::keyClick(field, char(key.unicode()));
            else // a key of the locale's own keyboard: an Arabic digit, a narrow space
                QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(key), Qt::NoModifier);
            const QString typed = field->text();
            SCOPED_TRACE("typed so far " + typed.toStdString());
            ASSERT_TRUE(field->hasFocus());
            const QFont shown = field->font();
            const double width = QFontMetricsF(shown).horizontalAdvance(typed);
            EXPECT_GE(shown.pointSizeF(), floor - 1e-9);
            EXPECT_LE(shown.pointSizeF(), own.pointSizeF() + 1e-9);
            if (shown.pointSizeF() > floor + 1e-9) {
                EXPECT_LE(width, field->textRoom().width()) << "drawn at " << shown.pointSizeF() << " pt and scrolled";
                // On the screen: nothing cut at the left edge.
                const QRect room = field->textRoom();
                EXPECT_TRUE(testsupport::waitUntil([&] {
                    return !Ink(ContrastProbe::grabScreen(field).copy(room.adjusted(0, 1, 0, -1))).inColumn(0);
                })) << "a glyph is cut at the left edge";
            }
            // A text its own size holds is drawn at its own size.
            if (QFontMetricsF(own).horizontalAdvance(typed) <= field->textRoom().width() - 2)
                EXPECT_EQ(shown.pointSizeF(), own.pointSizeF());
            else
                stepped = true;
        }
        EXPECT_EQ(field->text(), trillion);
        // Arabic digits are narrow enough for a trillion at the field's own size; the Latin
        // ones are not, and there the text must have stepped down.
        if (!trillion.contains(QChar(0x0661)))
            EXPECT_TRUE(stepped) << "a trillion fit the field at its own size: the test shows nothing";
        // Leaving the field: its own size again, the figure fitted as drawn without the keyboard.
        editor->noteLabel()->setFocus();
        ASSERT_TRUE(testsupport::waitUntil([&] { return !field->hasFocus(); }));
        EXPECT_EQ(field->font().pointSizeF(), own.pointSizeF());
        QTest::mouseClick(recordsTable()->editButton(), Qt::LeftButton);
        ASSERT_TRUE(testsupport::waitUntil([&] { return !recordsTable()->EditNWRecordPopover(); }, 10000));
    }
}

INSTANTIATE_TEST_SUITE_P(Everywhere, FigureBeingTyped,
                         ::testing::Values(Setting{"en_US", 0}, Setting{"de_DE", 0}, Setting{"fr_FR", 0},
                                           Setting{"ar_EG", 0}),
                         [](const ::testing::TestParamInfo<Setting> &info) {
                             return std::string(info.param.locale);
                         });

std::vector<Setting> settings()
{
    std::vector<Setting> all;
    for (const char *locale : {"en_US", "de_DE", "fr_FR", "ar_EG"})
        for (double value : {0.01, 1e9, 1e12, -1e12})
            all.push_back({locale, value});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Everywhere, FiguresWholeOnScreen, ::testing::ValuesIn(settings()),
                         [](const ::testing::TestParamInfo<Setting> &info) {
                             QString name = QString::fromLatin1(info.param.locale) + QLatin1Char('_') +
                                            QString::number(info.index);
                             return name.toStdString();
                         });

} // namespace
