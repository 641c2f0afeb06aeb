#include "widgets/SegmentedControl.h"

#include <QApplication>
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
    qApp->installEventFilter(this);
    connect(m_group, &QButtonGroup::idClicked, this, &SegmentedControl::segmentClicked);
    connect(m_group, &QButtonGroup::idClicked, this, &SegmentedControl::selectionChanged);
}

void SegmentedControl::applySegmentStyle()
{
    // The selected segment must stand out in light and dark palettes alike. The sheet names
    // the colours of the look in force rather than palette() roles: the buttons it polishes
    // keep the palette they were polished with, so roles would go on reading the old look.
    const QPalette look = QApplication::palette(this);
    const auto colour = [&look](QPalette::ColorGroup group, QPalette::ColorRole role) {
        return look.color(group, role).name();
    };
    setStyleSheet(QStringLiteral(
        "QToolButton { border: 1px solid %1; padding: 3px 10px; background: %2; color: %3; }"
        "QToolButton:checked { background: %4; color: %5; border-color: %4; }"
        "QToolButton:disabled { color: %6; }"
        // A selected segment that cannot be changed keeps its title readable in both looks:
        // the disabled text on the highlight vanished in the dark one.
        "QToolButton:checked:disabled { background: %1; color: %3; border-color: %1; }")
                      .arg(colour(QPalette::Active, QPalette::Mid), colour(QPalette::Active, QPalette::Button),
                           colour(QPalette::Active, QPalette::ButtonText), colour(QPalette::Active, QPalette::Highlight),
                           colour(QPalette::Active, QPalette::HighlightedText),
                           colour(QPalette::Disabled, QPalette::ButtonText)));
}

bool SegmentedControl::eventFilter(QObject *watched, QEvent *event)
{
    // The application's own notice rather than a change of this widget's palette: the style
    // sheet pins that palette, so no change of look reaches the widget itself.
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
        applySegmentStyle();
    return QWidget::eventFilter(watched, event);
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
