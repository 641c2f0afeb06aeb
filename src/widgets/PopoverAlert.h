#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class PopoverController;
class QPushButton;
class QWidget;

// A standard alert (message, informative text, buttons) shown either inside a popover
// anchored to a widget or as a window-modal dialog that blocks until a button is pressed.
// A pressed button answers 1000 plus its index, as alert return codes do.
//
// At most one alert popover shows at a time: opening another puts the shown one on a
// waiting list, and each press that ends a popover brings back the one put there last.
class PopoverAlert : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void(int returnCode)>;
    static constexpr int FirstButtonReturn = 1000;

    explicit PopoverAlert(QObject *parent = nullptr);
    ~PopoverAlert() override;

    QString messageText;
    QString informativeText;
    void addButtonWithTitle(const QString &title) { m_buttonTitles << title; }
    QStringList buttonTitles() const { return m_buttonTitles; }

    // Shows the alert in a popover above `view` and returns at once; `completion` hears
    // the pressed button. The edge argument is accepted for callers that pass one; the
    // popover always stands above the view.
    void runAsPopoverForView(QWidget *view, Completion completion);
    void runAsPopoverForView(QWidget *view, int preferredEdge, Completion completion);
    // Blocks in a window-modal dialog over `window` until a button is pressed.
    int runModalSheetForWindow(QWidget *window);

    // What a press of the button at `index` does while the alert is in a popover.
    void stopSynchronousPopoverAlert(int index);

    PopoverController *parentPopover() const { return m_popover; }
    QWidget *targetView() const { return m_target; }
    // The buttons of the popover's content (empty before the first show).
    QList<QPushButton *> popoverButtons() const;

    // The alert shown in a popover now, and the waiting ones (the last comes back first).
    static PopoverAlert *shownAlert();
    static QList<PopoverAlert *> waitingAlerts();

private:
    QWidget *makeContent(const std::function<void(int)> &pressed);
    static void checkForPreviouslyShownAlerts();

    QStringList m_buttonTitles;
    Completion m_completion;
    QPointer<PopoverController> m_popover;
    QPointer<QWidget> m_target;
};
