#include "records/NWCellView.h"

#include "widgets/WindowAppearance.h"

#include <QApplication>
#include <QEvent>

#include "widgets/FigureLabel.h"
#include "widgets/ImageStateButton.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The faces of the cell's labels: a size relative to the labels' font, and the weight.
struct CellFace {
    qreal pointScale;
    bool bold;
};
constexpr CellFace MonthFace{0.85, true};
constexpr CellFace SmallFace{0.85, false};
constexpr CellFace NetWorthFace{1.25, true};
constexpr CellFace AmountFace{0.9, false};
constexpr CellFace CellFaces[] = {MonthFace, SmallFace, NetWorthFace, AmountFace};

// Capitals with accents above the font's ascent, as some months' short names have.
const QString &accentedCapitals()
{
    static const QString capitals = QStringLiteral("\u00C9\u00C2\u00DB\u00C4\u00C5\u00D4");
    return capitals;
}

QFont cellFont(QFont font, CellFace face)
{
    if (face.pointScale != 1.0 && font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * face.pointScale);
    font.setBold(face.bold);
    return font;
}

template <typename Label = QLabel>
Label *makeLabel(QWidget *parent, Qt::Alignment alignment, CellFace face = {1.0, false})
{
    auto *label = new Label(parent);
    label->setAlignment(alignment);
    label->setFont(cellFont(label->font(), face));
    return label;
}

} // namespace

bool NWCellView::prepareFontStep()
{
    static std::size_t next = 0;
    if (next >= std::size(CellFaces))
        return false;
    // The labels of a cell made without a parent take the application's label font.
    const QFontMetrics metrics(cellFont(QApplication::font("QLabel"), CellFaces[next++]));
    metrics.boundingRect(accentedCapitals());
    metrics.horizontalAdvance(QStringLiteral("$0123456789,.()+-% JANFEBMRPYULGSOCTNVD"));
    return true;
}

NWCellView::NWCellView(QWidget *parent)
    : QWidget(parent)
{
    // The small calendar: month over year.
    m_calendarImageView = new QLabel(this);
    m_calendarImageView->setFixedSize(44, 44);
    m_monthField = makeLabel(m_calendarImageView, Qt::AlignHCenter | Qt::AlignTop, MonthFace);
    // Accented capitals ("DÉC.", "AOÛT", "MÄRZ") reach above the font's ascent, where a label
    // drawn from its top edge would cut the accents off: the month keeps room for them.
    const QFontMetrics metrics(m_monthField->font());
    const int above = -metrics.boundingRect(accentedCapitals()).top() - metrics.ascent();
    m_monthField->setContentsMargins(0, std::max(0, above) + 1, 0, 0);
    m_yearField = makeLabel(m_calendarImageView, Qt::AlignHCenter | Qt::AlignBottom, SmallFace);
    applyCalendarLook();
    auto *calendar = new QVBoxLayout(m_calendarImageView);
    calendar->setContentsMargins(0, 3, 0, 3);
    calendar->setSpacing(0);
    calendar->addWidget(m_monthField);
    calendar->addWidget(m_yearField);

    m_nwField = makeLabel<FigureLabel>(this, Qt::AlignLeft | Qt::AlignVCenter, NetWorthFace);
    m_nwDeltaField = makeLabel<FigureLabel>(this, Qt::AlignLeft | Qt::AlignVCenter, SmallFace);
    m_asField = makeLabel<FigureLabel>(this, Qt::AlignRight | Qt::AlignVCenter, AmountFace);
    m_asField->setStyleSheet(QStringLiteral("color: rgb(94,196,99);"));
    m_lbField = makeLabel<FigureLabel>(this, Qt::AlignRight | Qt::AlignVCenter, AmountFace);
    m_lbField->setStyleSheet(QStringLiteral("color: rgb(252,79,125);"));
    m_commentField = makeLabel(this, Qt::AlignLeft | Qt::AlignVCenter, SmallFace);
    m_commentField->setStyleSheet(QStringLiteral("color: gray;"));

    m_editButton = new ImageStateButton(this);
    m_editButton->hide();
    m_deleteButton = new ImageStateButton(this);
    m_deleteButton->hide();

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(8, 4, 10, 4);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(0);
    grid->addWidget(m_calendarImageView, 0, 0, 3, 1, Qt::AlignVCenter);
    grid->addWidget(m_nwField, 0, 1);
    grid->addWidget(m_asField, 0, 2);
    grid->addWidget(m_nwDeltaField, 1, 1);
    grid->addWidget(m_lbField, 1, 2);
    grid->addWidget(m_commentField, 2, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    // A long note gives way to the figures instead of pushing them out of the row; the
    // figures share the row, each drawn whole, smaller or in a shorter form as its room
    // allows (never cut).
    m_commentField->setSizePolicy(QSizePolicy::Ignored, m_commentField->sizePolicy().verticalPolicy());
    m_asField->setKeepsWholeWidth(true);
    m_lbField->setKeepsWholeWidth(true);
    for (QLabel *label : {static_cast<QLabel *>(m_nwField), static_cast<QLabel *>(m_nwDeltaField)})
        label->setSizePolicy(QSizePolicy::Preferred, label->sizePolicy().verticalPolicy());
}

void NWCellView::applyCalendarLook()
{
    const bool dark = WindowAppearance::isDark(QApplication::palette());
    if (int(dark) == m_calendarDark)
        return;
    m_calendarDark = int(dark);
    if (dark) {
        // Opaque, so the month and year keep their distance from it over any row colour.
        m_calendarImageView->setStyleSheet(QStringLiteral(
            "QLabel { border: 1px solid rgba(255,255,255,60); border-radius: 5px; background: rgb(38,38,40); }"));
        m_monthField->setStyleSheet(QStringLiteral("color: rgb(255,128,128); border: none; background: transparent;"));
        m_yearField->setStyleSheet(QStringLiteral("color: rgb(235,235,235); border: none; background: transparent;"));
    } else {
        m_calendarImageView->setStyleSheet(QStringLiteral(
            "QLabel { border: 1px solid rgba(0,0,0,40); border-radius: 5px; background: rgba(255,255,255,150); }"));
        m_monthField->setStyleSheet(QStringLiteral("color: rgb(214,62,62); border: none; background: transparent;"));
        m_yearField->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
    }
}

void NWCellView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        applyCalendarLook();
}
