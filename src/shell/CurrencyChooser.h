#pragma once

#include <QList>
#include <QString>
#include <functional>

class QWidget;

// One currency the base-currency chooser offers.
struct CurrencyChoice {
    QString code;
    QString name;
    QString symbol;
    QString flagEmoji;
    QString imageName; // only when there is no flag emoji
};

// The seam between the settings form and the list it picks the base currency from: the
// form hands over the rows (sorted by name) and hears the picked code. A chooser opened
// again while shown closes instead, as the form's button toggles it.
class CurrencyChooser {
public:
    using Picked = std::function<void(const QString &code)>;
    virtual ~CurrencyChooser() = default;
    virtual void open(QWidget *anchor, const QList<CurrencyChoice> &rows, Picked picked) = 0;
    virtual bool isShown() const = 0;
    virtual void close() = 0;
};
