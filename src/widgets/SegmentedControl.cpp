#include "widgets/SegmentedControl.h"

#include "widgets/NamedColors.h"
#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QToolButton>

SegmentedControl::SegmentedControl(QWidget *parent) : QWidget(parent), m_group(new QButtonGroup(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_group->setExclusive(true);
    applySegmentStyle();
    connect(m_group, &QButtonGroup::idClicked, this, &SegmentedControl::segmentClicked);
    connect(m_group, &QButtonGroup::idClicked, this, &SegmentedControl::selectionChanged);
}

void SegmentedControl::applySegmentStyle()
{
    // The selected segment must stand out in light and dark palettes alike. A style sheet
    // reads palette() colours when it is set, so it is set again whenever the palette changes.
    m_restyling = true;
    setStyleSheet(QString());
    setStyleSheet(QStringLiteral(
        "QToolButton { border: 1px solid palette(mid); padding: 3px 10px; background: palette(button);"
        " color: palette(button-text); }"
        "QToolButton:checked { background: palette(highlight); color: palette(highlighted-text);"
        " border-color: palette(highlight); }"
        "QToolButton:disabled { color: palette(mid); }"));
    m_restyling = false;
}

void SegmentedControl::changeEvent(QEvent *event)
{
    if (!m_restyling && NamedColors::isPaletteChange(event))
        applySegmentStyle();
    QWidget::changeEvent(event);
}

SegmentedControl::SegmentedControl(const QStringList &titles, QWidget *parent)
    : SegmentedControl(parent)
{
    setSegmentCount(int(titles.size()));
    for (int i = 0; i < titles.size(); ++i)
        setLabel(titles[i], i);
    setSelectedSegment(0);
}

QAbstractButton *SegmentedControl::segment(int segment) const
{
    return m_buttons.value(segment);
}

void SegmentedControl::setSegmentCount(int count)
{
    while (m_buttons.size() > count)
        delete m_buttons.takeLast();
    while (m_buttons.size() < count) {
        auto *button = new QToolButton(this);
        button->setCheckable(true);
        button->setAutoRaise(false);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_group->addButton(button, int(m_buttons.size()));
        layout()->addWidget(button);
        m_buttons << button;
    }
}

void SegmentedControl::setLabel(const QString &label, int segment)
{
    if (QToolButton *button = m_buttons.value(segment))
        button->setText(label);
}

QString SegmentedControl::label(int segment) const
{
    QToolButton *button = m_buttons.value(segment);
    return button ? button->text() : QString();
}

int SegmentedControl::selectedSegment() const
{
    return m_group->checkedId();
}

void SegmentedControl::setSelectedSegment(int segment)
{
    if (QToolButton *button = m_buttons.value(segment)) {
        button->setChecked(true);
    } else if (QAbstractButton *checked = m_group->checkedButton()) {
        m_group->setExclusive(false);
        checked->setChecked(false);
        m_group->setExclusive(true);
    }
}

QSize SegmentedControl::sizeHint() const
{
    int width = 0, height = 0;
    for (QToolButton *button : m_buttons) {
        const QSize hint = button->sizeHint();
        width += hint.width();
        height = qMax(height, hint.height());
    }
    return {width, height};
}
