/*
 * Lays out a check box, a picture and a name in one line, and turns the box's toggles into
 * checkChanged with the row last given to setTag(). A cell can be refilled by calling setTag()
 * again.
 */
#include "categories/NWTagSelectionCellView.h"

#include "widgets/TagImage.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>

NWTagSelectionCellView::NWTagSelectionCellView(QWidget *parent)
    : QWidget(parent)
{
    m_checkBox = new QCheckBox(this);
    m_image = new QLabel(this);
    m_image->setFixedSize(20, 20);
    m_name = new QLabel(this);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 2, 8, 2);
    layout->addWidget(m_checkBox);
    layout->addWidget(m_image);
    layout->addWidget(m_name, 1);
    connect(m_checkBox, &QCheckBox::toggled, this, [this](bool on) { emit checkChanged(m_row, on); });
}

void NWTagSelectionCellView::setTag(const QLX_TagsPtr &tag, bool checked, int row)
{
    m_row = row;
    m_name->setText(tag ? tag->name().value_or(QString()) : QString());
    // A null tag, or a colour without an icon, clears the picture left from an earlier fill.
    const QIcon image = tag ? TagImage::imageForColor(tag->hexColorString().value_or(QString())) : QIcon();
    m_image->setPixmap(image.isNull() ? QPixmap() : image.pixmap(18, 18));
    // Filling the cell is not a user's change: without the blocker, setChecked would send
    // checkChanged.
    const QSignalBlocker quiet(m_checkBox);
    m_checkBox->setChecked(checked);
}
