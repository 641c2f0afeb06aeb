/*
 * Shows records as tickable or click-to-pick rows and posts the outcome through the notification
 * centre. Search text and reloadData both lead to rebuildRows, which filters the records and makes
 * a fresh cell for each one shown. Row numbers double as indexes into displayedRecords(), so the
 * list and that result have to be rebuilt together. Ticks live in the shared records as well as in
 * the cells, which is how they outlast a rebuild. A single choice answers at once; a multiple
 * choice waits for selectAndClose.
 */
#include "categories/GenericSelectionVC.h"

#include "categories/GenericSelCellView.h"
#include "platform/NotificationCenter.h"
#include "platform/Strings.h"
#include "widgets/GenericTableRowDecorator.h"
#include "widgets/NamedColors.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Case and accents folded away: "É" and "e" compare equal.
QString folded(const QString &text)
{
    // Form D splits an accented letter into base and mark: "É" becomes "E" plus U+0301, the loop
    // drops the mark, and case folding gives "e". A letter with no decomposition, such as "ø",
    // keeps its shape.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString plain;
    plain.reserve(decomposed.size());
    for (const QChar character : decomposed) {
        if (character.category() != QChar::Mark_NonSpacing)
            plain.append(character);
    }
    return plain.toCaseFolded();
}

} // namespace

GenericSelectionVC::GenericSelectionVC(QWidget *parent)
    : QWidget(parent)
{
    m_titleLabel = new QLabel(this);
    QFont titleFont = m_titleLabel->font();
    titleFont.setBold(true);
    m_titleLabel->setFont(titleFont);
    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(platform::localized("Search"));
    m_search->setClearButtonEnabled(true);
    m_list = new QListWidget(this);
    m_list->setUniformItemSizes(true);
    GenericTableRowDecorator::install(m_list);
    m_selectBtn = new QPushButton(platform::localized("Select"), this);
    m_closeBtn = new QPushButton(platform::localized("Cancel"), this);
    m_closeBtn2 = new QPushButton(platform::localized("Close"), this);

    connect(m_search, &QLineEdit::textChanged, this, &GenericSelectionVC::searchAction);
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_list->selectedItems().isEmpty())
            handleNewContactSelection();
    });
    // Clicking the row that is already selected changes no selection, so the double-click is what
    // runs the handler for it again.
    connect(m_list, &QListWidget::itemDoubleClicked, this, &GenericSelectionVC::handleNewContactSelection);
    connect(m_selectBtn, &QPushButton::clicked, this, &GenericSelectionVC::selectAndClose);
    connect(m_closeBtn, &QPushButton::clicked, this, &GenericSelectionVC::closeClick);
    connect(m_closeBtn2, &QPushButton::clicked, this, &GenericSelectionVC::closeClick);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_closeBtn);
    buttons->addWidget(m_selectBtn);
    buttons->addWidget(m_closeBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 12);
    layout->addWidget(m_titleLabel);
    layout->addWidget(m_search);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    setFixedSize(340, 420);
    m_list->setFocus();
}

bool GenericSelectionVC::matches(const QString &name, const QString &text)
{
    // A record without a name never matches, so it leaves the list as soon as there is search
    // text.
    return !name.isEmpty() && folded(name).contains(folded(text));
}

const GenericSelectionRecords &GenericSelectionVC::displayedRecords() const
{
    return m_incSearchText.isEmpty() ? m_selectionRecords : m_searchResult;
}

void GenericSelectionVC::reloadData()
{
    m_selectBtn->setVisible(m_multiSelect);
    m_closeBtn->setVisible(m_multiSelect);
    m_closeBtn2->setVisible(!m_multiSelect);
    m_titleLabel->setText(m_viewTitle);
    rebuildRows();
}

void GenericSelectionVC::searchAction(const QString &text)
{
    m_incSearchText = text;
    rebuildRows();
}

void GenericSelectionVC::rebuildRows()
{
    m_searchResult.clear();
    if (!m_incSearchText.isEmpty()) {
        for (const GenericSelectionRecordPtr &record : std::as_const(m_selectionRecords)) {
            if (matches(record->name, m_incSearchText))
                m_searchResult.append(record);
        }
    }
    // clear() drops the selection; with the list's signals blocked, a rebuild is not taken for a
    // pick.
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    for (const GenericSelectionRecordPtr &record : displayedRecords()) {
        auto *item = new QListWidgetItem(m_list);
        item->setSizeHint(QSize(0, 40));
        auto *cell = new GenericSelCellView;
        cell->setRecord(record, m_multiSelect, m_unknownImageName);
        // Connected after setRecord, so the initial tick is not echoed. The lambda holds the
        // shared pointer itself, so a tick reaches the right record whatever row the search gives
        // it.
        connect(cell->selectCtl(), &QCheckBox::toggled, this, [record](bool on) { record->isSelected = on; });
        m_list->setItemWidget(item, cell);
    }
}

void GenericSelectionVC::handleNewContactSelection()
{
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    const int chosen = selected.isEmpty() ? -1 : m_list->row(selected.first());
    // Without a selection the row is -1 and nothing happens; the upper bound guards at() should
    // rows and records differ in number.
    if (chosen < 0 || chosen >= displayedRecords().size())
        return;
    const GenericSelectionRecordPtr record = displayedRecords().at(chosen);
    if (!m_multiSelect) {
        record->isSelected = true;
        m_selectionMade = true;
        // The pick alone: a second pick is the answer, not an addition to the first.
        m_selectedRecords = {record};
        platform::NotificationCenter::defaultCenter().post(QStringLiteral("GenericSelectSelected"),
                                                           QVariant::fromValue(m_selectedRecords));
        return;
    }
    // Toggling the box rather than the record lets the toggled connection from rebuildRows update
    // isSelected, keeping cell and record in step.
    if (auto *cell = qobject_cast<GenericSelCellView *>(m_list->itemWidget(selected.first())))
        cell->selectCtl()->setChecked(!cell->selectCtl()->isChecked());
}

void GenericSelectionVC::selectAndClose()
{
    // Every ticked record, also those the search hides now.
    m_selectedRecords.clear();
    // Walks the full list, so the answer follows the caller's order, not the order of ticking, and
    // includes rows the caller ticked beforehand.
    for (const GenericSelectionRecordPtr &record : std::as_const(m_selectionRecords)) {
        if (record->isSelected)
            m_selectedRecords.append(record);
    }
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("GenericSelectSelected"),
                                                       platform::notificationObject(this));
}

// Ticks were stored in the records as they were made, so cancelling leaves isSelected as it stands
// and m_selectedRecords untouched.
void GenericSelectionVC::closeClick()
{
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("GenericSelectClosed"),
                                                       platform::notificationObject(this));
}

void GenericSelectionVC::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), NamedColors::color(QStringLiteral("PickListBg"), this));
}
