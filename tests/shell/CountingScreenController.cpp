/*
 * Makes a placeholder view, the screen's name greyed and centred on a filled background, when it
 * is first asked for, and hands out the same one until something deletes it.
 */
#include "CountingScreenController.h"

#include <QLabel>
#include <QVBoxLayout>

CountingScreenController::CountingScreenController(QString name, QObject *parent)
    : ContentScreenController(parent), m_name(std::move(name))
{
}

CountingScreenController::~CountingScreenController()
{
    // If the window deleted the view first, the QPointer is already null and this does nothing;
    // otherwise the view is still the controller's to free.
    delete m_view;
}

QWidget *CountingScreenController::view()
{
    if (!m_view)
        m_view = makeView();
    return m_view;
}

QWidget *CountingScreenController::makeView() const
{
    const QString &name = m_name;
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("placeholder:") + name);
    view->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(view);
    auto *label = new QLabel(name, view);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 1.4);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Disabled, QPalette::WindowText));
    label->setPalette(palette);
    layout->addWidget(label);
    return view;
}
