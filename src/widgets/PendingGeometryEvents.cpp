#include "widgets/PendingGeometryEvents.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMoveEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QWidget>
#include <vector>

namespace {

void sendHeldBack(QWidget *widget)
{
    // Painting waits while the widget hears of its place, as when Qt sends these events.
    const bool holdPaints = widget->updatesEnabled();
    if (holdPaints)
        widget->setAttribute(Qt::WA_UpdatesDisabled);
    if (widget->testAttribute(Qt::WA_PendingMoveEvent)) {
        const QPoint at = widget->geometry().topLeft();
        QMoveEvent moved(at, at);
        QCoreApplication::sendEvent(widget, &moved);
        widget->setAttribute(Qt::WA_PendingMoveEvent, false);
    }
    if (widget->testAttribute(Qt::WA_PendingResizeEvent)) {
        QResizeEvent resized(widget->size(), QSize());
        QCoreApplication::sendEvent(widget, &resized);
        widget->setAttribute(Qt::WA_PendingResizeEvent, false);
    }
    if (holdPaints)
        widget->setAttribute(Qt::WA_UpdatesDisabled, false);
}

} // namespace

bool PendingGeometryEvents::send(QWidget *root, qint64 budgetNs)
{
    if (!root)
        return true;
    QElapsedTimer spent;
    spent.start();
    enum class Sent { Nothing, Events, Deleted, OverBudget };
    // One widget's events at least, whatever the budget: every call gets on.
    bool sentAny = false;
    const auto sendIfHeldBack = [&spent, &sentAny, budgetNs](QWidget *widget) {
        if (!widget->testAttribute(Qt::WA_PendingMoveEvent) && !widget->testAttribute(Qt::WA_PendingResizeEvent))
            return Sent::Nothing;
        if (sentAny && spent.nsecsElapsed() >= budgetNs)
            return Sent::OverBudget;
        sentAny = true;
        const QPointer<QWidget> guard(widget);
        sendHeldBack(widget);
        return guard ? Sent::Events : Sent::Deleted;
    };
    switch (sendIfHeldBack(root)) {
    case Sent::OverBudget:
        return false;
    case Sent::Deleted:
        return true;
    default:
        break;
    }
    // Depth first, parents before children, as Qt sends them; a parent deleted meanwhile
    // ends its level, and a child deleted shifts its siblings at worst (one is looked at
    // twice, or left for Qt to send).
    struct Level {
        QPointer<QWidget> parent;
        qsizetype next = 0;
    };
    std::vector<Level> levels;
    levels.push_back({root, 0});
    while (!levels.empty()) {
        Level &level = levels.back();
        if (!level.parent || level.next >= level.parent->children().size()) {
            levels.pop_back();
            continue;
        }
        QObject *child = level.parent->children().at(level.next++);
        if (!child->isWidgetType())
            continue;
        auto *widget = static_cast<QWidget *>(child);
        const Sent sent = sendIfHeldBack(widget);
        if (sent == Sent::OverBudget)
            return false;
        if (sent != Sent::Deleted && !widget->children().isEmpty())
            levels.push_back({widget, 0});
    }
    return true;
}
