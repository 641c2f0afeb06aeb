/*
 * Makes the placeholder widget on the first call of view() and hands out that same one for as long
 * as it lives.
 */
#include "shell/PlaceholderScreenController.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderScreenController::PlaceholderScreenController(QString name, QObject *parent)
    : ContentScreenController(parent), m_name(std::move(name))
{
}

PlaceholderScreenController::~PlaceholderScreenController()
{
    // Null once the window has deleted the view, and deleting null does nothing, so it is not
    // freed twice.
    delete m_view;
}

QWidget *PlaceholderScreenController::view()
{
    if (!m_view)
        m_view = makePlaceholderView(m_name);
    return m_view;
}

QWidget *PlaceholderScreenController::makePlaceholderView(const QString &name, QWidget *parent)
{
    auto *view = new QWidget(parent);
    view->setObjectName(QStringLiteral("placeholder:") + name);
    view->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(view);
    auto *label = new QLabel(name, view);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 1.4);
    label->setFont(font);
    QPalette palette = label->palette();
    // The disabled text colour becomes the label's normal one, so the name looks greyed while the
    // widget stays enabled.
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Disabled, QPalette::WindowText));
    label->setPalette(palette);
    layout->addWidget(label);
    return view;
}
