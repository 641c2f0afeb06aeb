#pragma once

#include "model/QLX_NWLog.h"

#include <QList>
#include <QString>
#include <QStringList>

// What one row of the records table shows, from the store's records (newest first): the
// record's net worth, its change against the next older record, assets, liabilities, the
// month and year, and the note.
class RecordRowText {
public:
    struct Fields {
        QString nw;
        QString nwDelta;
        QString assets;
        QString liabilities;
        QString month;
        QString year;
        QString comment;
        // The shorter forms of the amounts, for a row too narrow for the whole ones.
        QStringList nwShorter;
        QStringList nwDeltaShorter;
        QStringList assetsShorter;
        QStringList liabilitiesShorter;

        bool operator==(const Fields &) const = default;
    };

    // The fields of row `row` of `records` (newest first); empty fields for a row outside.
    static Fields fieldsForRow(const QList<QLX_NWLogPtr> &records, int row);

    // The change from an older net worth to a newer one: the money text of the difference,
    // two blanks and the difference as a percentage of the size of the older value in
    // parentheses, with "+" before a rise. Empty when the older value is within 0.001 of
    // zero. The percentage always has the sign of the change, also from a negative value.
    static QString changeText(double newer, double older);
    // A fraction as a percentage with one decimal ("0.0%").
    static QString percentText(double fraction);
    // Whole money amounts in the base currency, negative in parentheses.
    static QString moneyText(double amount);
    static QStringList shorterMoneyTexts(double amount);
    // The change's shorter forms: the amount with a unit, then the percentage alone.
    static QStringList shorterChangeTexts(double newer, double older);
};
