#include "records/KeptRecordEditor.h"

#include "model/NWData.h"
#include "platform/IdleTurns.h"
#include "platform/Clock.h"
#include "records/NWEntryViewController.h"
#include "widgets/FadeLayer.h"
#include "widgets/PopoverController.h"
#include "widgets/PopoverWindow.h"

#include <QDate>
#include <QDateTime>
#include <QWidget>
#include <algorithm>

namespace {
// Slack on the popover's width in the memory made ready for its fade, for a frame that comes
// out a little wider as it shows than worked out ahead.
constexpr qreal FadeMargin = 64;
} // namespace

KeptRecordEditor::KeptRecordEditor(QWidget *owner, std::function<void(PopoverController *)> configure)
    : QObject(owner)
    , m_owner(owner)
    , m_configure(std::move(configure))
{
}

KeptRecordEditor::~KeptRecordEditor()
{
    forceClose();
}

PopoverController *KeptRecordEditor::popover()
{
    if (!m_popover || !m_editor || m_popover->contentView() != m_editor) {
        delete m_popover.data();
        if (!m_editor)
            m_editor = new NWEntryViewController(nullptr, NWEntryViewController::Opening::Later);
        m_popover = new PopoverController(m_editor, m_owner);
        m_configure(m_popover);
    }
    // In the window it will show in, hidden (also one made before its owner had a place).
    PopoverWindow *popoverWindow = m_popover->popoverWindow();
    if (popoverWindow && m_owner->window() != m_owner && popoverWindow->parentWidget() != m_owner->window()) {
        popoverWindow->setParent(m_owner->window());
        popoverWindow->hide();
    }
    return m_popover;
}

void KeptRecordEditor::makeWhenIdle()
{
    // Made in the window it shows in: an owner still made ahead, in no window yet, waits for
    // its place (or for showing as a window itself), as a popover moved into a window later
    // would take its whole tree along (its style, palette and fonts given again) in the first
    // opening.
    QWidget *top = m_owner->window();
    if (!top->windowHandle()) {
        if (m_waitsForPlace != top) {
            if (m_waitsForPlace)
                m_waitsForPlace->removeEventFilter(this);
            m_waitsForPlace = top;
            top->installEventFilter(this);
        }
        return;
    }
    if (m_waitsForPlace) {
        m_waitsForPlace->removeEventFilter(this);
        m_waitsForPlace.clear();
    }
    platform::IdleTurns::run(this, [this] {
        if (PopoverWindow *popoverWindow = popover()->popoverWindow())
            popoverWindow->ensurePolished();
        // Then its tables are laid out at the size it shows at, in turns of their own.
        platform::IdleTurns::run(this, [this] {
            if (m_editor && m_editor->layOutTablesAhead())
                return true;
            // And the memory its fade in takes, at the largest size it shows at: its content's
            // width with the arrow on either side, and as tall as the window, which it grows
            // to with the rows of a record.
            if (PopoverWindow *popoverWindow = m_popover ? m_popover->popoverWindow() : nullptr) {
                const QSizeF arrows = 2 * m_popover->arrowSize();
                const QSizeF frame(m_popover->contentSize().width() + arrows.width() + FadeMargin,
                                   std::max(m_popover->contentSize().height() + arrows.height(),
                                            qreal(m_owner->window()->height())));
                const QSize pixels = (frame * popoverWindow->devicePixelRatioF()).toSize();
                FadeLayer::prepareStores(pixels);
            }
            return false;
        });
        return false;
    });
}

bool KeptRecordEditor::eventFilter(QObject *watched, QEvent *event)
{
    // Placed in another widget, or shown as a window of its own.
    if (watched == m_waitsForPlace && (event->type() == QEvent::ParentChange || event->type() == QEvent::Show))
        makeWhenIdle();
    return QObject::eventFilter(watched, event);
}

NWEntryViewController *KeptRecordEditor::shownEditor() const
{
    return m_shown ? qobject_cast<NWEntryViewController *>(m_shown->contentView()) : nullptr;
}

bool KeptRecordEditor::closeIfShown()
{
    return PopoverController::closeIfShown(m_shown);
}

void KeptRecordEditor::close()
{
    if (m_shown && m_shown->shown())
        m_shown->close();
}

void KeptRecordEditor::open(const QLX_NWLogPtr &record, const QRectF &anchor, QWidget *anchorView,
                            qint64 preferredEdge)
{
    PopoverController *controller = popover();
    if (controller->shown()) {
        // A close still fading out ends now, so that the same editor can open again.
        controller->forceClosePopover();
        if (PopoverWindow *window = controller->popoverWindow())
            window->finishAnimations();
        if (controller->shown())
            return;
    }
    QPointer<NWEntryViewController> editor(m_editor);
    editor->prepareForOpening();
    m_shown = controller;
    controller->setWillShowBlock([editor, record](PopoverController *) {
        if (!editor)
            return;
        if (record) {
            editor->setValuesForNWLog(record, int(record->year().value_or(0)), int(record->month().value_or(0)));
            return;
        }
        const QLX_ModelPtr &model = NWData::shared().appData();
        editor->setPreviousEntry(model && !model->nwLogArray().isEmpty() ? model->nwLogArray().first() : nullptr);
        const QDate today = platform::Clock::current().now().date();
        editor->setValuesForNWLog(nullptr, today.year(), today.month());
    });
    controller->setWillCloseBlock([editor](PopoverController *) {
        if (editor)
            editor->popoverWillClose();
    });
    controller->setDidCloseBlock([this, editor](PopoverController *) {
        m_shown.clear();
        if (editor)
            editor->popoverDidClose();
    });
    controller->showRelativeToRect(anchor, anchorView, preferredEdge);
}

void KeptRecordEditor::forceClose()
{
    if (m_shown)
        m_shown->forceClosePopover();
}
