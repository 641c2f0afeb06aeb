#pragma once

#include "model/QLX_NWLog.h"
#include "records/NWEntryViewController.h"
#include "widgets/PopoverController.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <functional>

class QWidget;

// The record editor one place of the window opens (the records table, a category's months,
// the line chart), kept in a popover of its own for every opening to come: the editor and
// its popover are made once, and an opening only prepares the editor, fills it and shows it.
// Each close gives the editor's category tables back to the pool, and a failed save given up
// by any close (Cancel, Escape, a click elsewhere) is taken back out of memory.
class KeptRecordEditor : public QObject {
    Q_OBJECT
public:
    // `configure` gives a new popover the opener's look and close rules.
    KeptRecordEditor(QWidget *owner, std::function<void(PopoverController *)> configure);
    ~KeptRecordEditor() override;

    // The kept popover, hidden in the owner's window: made when there is none, or again after
    // the window it stood in was closed with it.
    PopoverController *popover();
    // Makes the popover and its editor in an idle turn of the event loop, in the owner's
    // window (once the owner is placed in one) and styled, and lays its category tables out
    // at the size it shows at, so that the first opening only fills the editor and shows it.
    void makeWhenIdle();
    // The popover while an opening is shown or closing, else nullptr.
    PopoverController *shownPopover() const { return m_shown.data(); }
    // The editor of the opening shown, else nullptr.
    NWEntryViewController *shownEditor() const;

    // A second press of an opener closes the editor that is open: true when one was shown
    // (its close may have been vetoed by a save still running).
    bool closeIfShown();
    // Closes the editor shown, if any (its record was saved).
    void close();
    // Opens the editor on `record`, or on a new record that starts from the newest one, for
    // the period of today, when `record` is null. A close still fading out ends first.
    void open(const QLX_NWLogPtr &record, const QRectF &anchor, QWidget *anchorView, qint64 preferredEdge);
    void forceClose();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_owner;
    // The top of an owner not yet placed in a window, watched until it is.
    QPointer<QWidget> m_waitsForPlace;
    std::function<void(PopoverController *)> m_configure;
    QPointer<PopoverController> m_popover;
    QPointer<NWEntryViewController> m_editor;
    QPointer<PopoverController> m_shown;
};
