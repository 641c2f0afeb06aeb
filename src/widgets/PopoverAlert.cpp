/*
 * Builds the same labels and buttons for a popover and for a dialog; only the callback given to
 * makeContent differs. In a popover a press goes to stopSynchronousPopoverAlert, which answers the
 * completion, closes the popover and reopens a waiting alert; in a dialog it ends exec(). The
 * shown and waiting alerts are shared by the whole process through weak pointers, so an alert may
 * be destroyed while listed. A popover's content is built once, so texts and buttons have to be
 * set before its first show.
 */
#include "widgets/PopoverAlert.h"

// PopoverController.h needs the complete popover window type.
#include "widgets/PopoverWindow.h"
#include "widgets/PopoverController.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
struct PopoverState {
    // Used as a stack: with A shown, opening B and then C leaves A, B here; a press in C brings
    // back B, and one in B brings back A.
    QList<QPointer<PopoverAlert>> waiting;
    QPointer<PopoverAlert> shownAlert;
    QPointer<PopoverController> shownPopover;
};

PopoverState &state()
{
    static PopoverState s;
    return s;
}
} // namespace

PopoverAlert::PopoverAlert(QObject *parent) : QObject(parent) {}

PopoverAlert::~PopoverAlert()
{
    // The controller's destructor deletes its window without the closing steps, so a popover still
    // showing is closed first, which also gives the focus back.
    if (m_popover)
        m_popover->forceClosePopover();
    delete m_popover;
}

QWidget *PopoverAlert::makeContent(const std::function<void(int)> &pressed)
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("alertContent"));
    auto *column = new QVBoxLayout(content);
    auto *message = new QLabel(messageText, content);
    QFont bold = message->font();
    bold.setBold(true);
    message->setFont(bold);
    message->setWordWrap(true);
    column->addWidget(message);
    if (!informativeText.isEmpty()) {
        auto *info = new QLabel(informativeText, content);
        info->setWordWrap(true);
        column->addWidget(info);
    }
    auto *row = new QHBoxLayout;
    row->addStretch();
    const QStringList titles = m_buttonTitles.isEmpty() ? QStringList{tr("OK")} : m_buttonTitles;
    // Buttons run right to left, the first (default) one at the right end.
    for (qsizetype i = titles.size() - 1; i >= 0; --i) {
        auto *button = new QPushButton(titles.at(i), content);
        button->setProperty("alertIndex", int(i));
        if (i == 0)
            button->setDefault(true);
        connect(button, &QPushButton::clicked, content, [pressed, i] { pressed(int(i)); });
        row->addWidget(button);
    }
    column->addLayout(row);
    content->adjustSize();
    // The explicit size is the one PopoverController takes for its content. A hint 180 wide
    // becomes 260, one 400 wide stays 400.
    content->resize(qMax(260, content->sizeHint().width()), content->sizeHint().height());
    return content;
}

QList<QPushButton *> PopoverAlert::popoverButtons() const
{
    QList<QPushButton *> buttons;
    if (!m_popover || !m_popover->contentView())
        return buttons;
    const QList<QPushButton *> found = m_popover->contentView()->findChildren<QPushButton *>();
    buttons.resize(found.size());
    // The buttons were made last title first, so each goes to the slot its alertIndex names, and
    // popoverButtons().at(0) is the default one.
    for (QPushButton *button : found)
        buttons[button->property("alertIndex").toInt()] = button;
    return buttons;
}

void PopoverAlert::runAsPopoverForView(QWidget *view, Completion completion)
{
    runAsPopoverForView(view, 3, std::move(completion));
}

void PopoverAlert::runAsPopoverForView(QWidget *view, int, Completion completion)
{
    m_completion = std::move(completion);
    m_target = view;
    if (!m_popover) {
        QPointer<PopoverAlert> self(this);
        m_popover = new PopoverController(makeContent([self](int index) {
            if (self)
                self->stopSynchronousPopoverAlert(index);
        }), this);
        m_popover->setDefaultPropertiesItemEdit();
        // Without a fade, forceClosePopover has hidden the popover by the time it returns, so
        // another alert can show in the same call.
        m_popover->setAnimates(false);
    }
    PopoverState &s = state();
    if (s.shownPopover && s.shownPopover->shown()) {
        // A forced close calls no completion, so the displaced alert keeps its completion and
        // target for its return.
        if (s.shownAlert)
            s.waiting << s.shownAlert;
        s.shownPopover->forceClosePopover();
    }
    if (!view)
        return;
    // Above the view: the maximum-y edge of the y-up plane.
    m_popover->showRelativeToRect(view->rect(), view, 1);
    s.shownPopover = m_popover;
    s.shownAlert = this;
}

void PopoverAlert::stopSynchronousPopoverAlert(int index)
{
    const int code = FirstButtonReturn + index;
    if (m_completion)
        m_completion(code);
    if (m_popover)
        m_popover->forceClosePopover();
    state().shownPopover.clear();
    state().shownAlert.clear();
    checkForPreviouslyShownAlerts();
}

void PopoverAlert::checkForPreviouslyShownAlerts()
{
    PopoverState &s = state();
    while (!s.waiting.isEmpty()) {
        QPointer<PopoverAlert> alert = s.waiting.takeLast();
        // Alerts destroyed while waiting are passed over until a live one turns up.
        if (alert) {
            alert->runAsPopoverForView(alert->m_target, alert->m_completion);
            return;
        }
    }
}

PopoverAlert *PopoverAlert::shownAlert()
{
    return state().shownAlert;
}

QList<PopoverAlert *> PopoverAlert::waitingAlerts()
{
    QList<PopoverAlert *> list;
    for (const QPointer<PopoverAlert> &alert : state().waiting)
        if (alert)
            list << alert;
    return list;
}

int PopoverAlert::runModalSheetForWindow(QWidget *window)
{
    QDialog dialog(window);
    dialog.setObjectName(QStringLiteral("alertSheet"));
    dialog.setWindowModality(Qt::WindowModal);
    auto *layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    // The third button has index 2 and makes exec() return 1002; Escape rejects the dialog and
    // gives 0, which no button gives.
    layout->addWidget(makeContent([&dialog](int index) { dialog.done(FirstButtonReturn + index); }));
    return dialog.exec();
}
