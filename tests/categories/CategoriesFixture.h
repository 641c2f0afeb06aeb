#pragma once

#include "../records/RecordsFixture.h"
#include "TestSupport.h"

#include "categories/CategoryListModel.h"
#include "widgets/ImageStateButton.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// The records fixture's store (en_US, USD, a fixed clock) with helpers for the category
// screens: waiting for a notification and reading the data file back.
class CategoriesFixture : public RecordsFixture {
protected:
    bool waitForPosted(const QString &name, int count = 1)
    {
        return testsupport::waitUntil([&] { return m_posted.count(name) >= count; });
    }

    QJsonObject dataFile() const
    {
        QFile file(dataFilePath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    // The stored category of that name on a side ("a_cat" or "l_cat").
    QJsonObject storedCategory(const char *side, const QString &name) const
    {
        for (const QJsonValue &value : dataFile().value(QLatin1String(side)).toArray()) {
            if (value.toObject().value(QStringLiteral("name")).toString() == name)
                return value.toObject();
        }
        return {};
    }

    static QStringList names(const QList<QLX_CategoryPtr> &list)
    {
        QStringList result;
        for (const QLX_CategoryPtr &category : list)
            result.append(category->categoryName().value_or(QString()));
        return result;
    }
};
