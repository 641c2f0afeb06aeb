/*
 * Strips a widget tree of its opacity promises and gives them back later. Turning it on walks the
 * descendants of the root, not the root itself, and notes each changed widget in a list, or in
 * both lists if it had both promises; eventFilter then paints the missing backgrounds. Turning it
 * off restores exactly the noted widgets that still exist.
 */
#include "widgets/SeeThroughTree.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

SeeThroughTree::SeeThroughTree(QWidget *root)
    : QObject(root)
    , m_root(root)
{
}

SeeThroughTree::~SeeThroughTree()
{
    // This object is a child of the root, so the root may itself be going down here: the off path
    // works through the guarded pointers alone and never touches m_root.
    setSeeThrough(false);
}

void SeeThroughTree::setSeeThrough(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    if (on) {
        for (QWidget *widget : m_root->findChildren<QWidget *>()) {
            if (widget->autoFillBackground()) {
                widget->setAutoFillBackground(false);
                widget->installEventFilter(this);
                m_filled << widget;
            }
            if (widget->testAttribute(Qt::WA_OpaquePaintEvent)) {
                widget->setAttribute(Qt::WA_OpaquePaintEvent, false);
                m_opaquePainters << widget;
            }
        }
        return;
    }
    for (const QPointer<QWidget> &widget : std::as_const(m_filled)) {
        if (!widget)
            continue;
        widget->removeEventFilter(this);
        widget->setAutoFillBackground(true);
    }
    for (const QPointer<QWidget> &widget : std::as_const(m_opaquePainters)) {
        if (widget)
            widget->setAttribute(Qt::WA_OpaquePaintEvent, true);
    }
    m_filled.clear();
    m_opaquePainters.clear();
}

bool SeeThroughTree::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && m_on) {
        // The background the widget would have filled itself, before its own painting.
        auto *widget = static_cast<QWidget *>(watched);
        QPainter painter(widget);
        // The painter ends with this block, before the widget opens its own.
        painter.fillRect(static_cast<QPaintEvent *>(event)->rect(), widget->palette().brush(widget->backgroundRole()));
    }
    return QObject::eventFilter(watched, event);
}
