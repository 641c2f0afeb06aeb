#pragma once

#include <QImage>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <memory>

// One row of the pick list, filled by its caller. The pick list sets `isSelected`; `obj`
// is the caller's and comes back untouched. A row with an emoji shows it instead of a
// picture.
struct GenericSelectionRecord {
    QString ID;
    QString name;
    QString subtitle;
    QImage image;
    bool isSelected = false;
    QVariant obj;
    QString emoji;
};

using GenericSelectionRecordPtr = std::shared_ptr<GenericSelectionRecord>;
using GenericSelectionRecords = QList<GenericSelectionRecordPtr>;
