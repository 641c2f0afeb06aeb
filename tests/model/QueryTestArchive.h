/*
 * Builds model objects in memory through their setters, so that a test can describe its data in a
 * few lines. The functions share no state: each returns a new shared object, and the caller puts
 * these into the lists of an emptyArchive(). A category ID given to log() or record() is not
 * checked against a category, so a test that joins the two must use the same text in both.
 */
#pragma once

// Small builders of archives for the query, report and CSV tests.

#include "model/QLX_Model.h"

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <memory>
#include <optional>

namespace querytest {

inline QLX_CategoryPtr category(const QString &id, const QString &name, QStringList tags = {},
                                std::optional<QString> typeID = std::nullopt)
{
    auto c = std::make_shared<QLX_Category>();
    c->setID(id);
    c->setCategoryName(name);
    // Without tags the setter is not called, so the category keeps the state a new object has
    // instead of being given an empty list.
    if (!tags.isEmpty())
        c->setTags(std::move(tags));
    c->setTypeID(std::move(typeID));
    return c;
}

// A year or month of 0 stands for "not given": its setter is skipped.
inline QLX_CategoryLogPtr log(const std::optional<QString> &categoryID, std::optional<double> value,
                              int year = 0, int month = 0)
{
    auto l = std::make_shared<QLX_CategoryLog>();
    l->setCategoryID(categoryID);
    l->setValue(value);
    if (year)
        l->setYear(year);
    if (month)
        l->setMonth(month);
    return l;
}

// A record of that month; its logs take the record's year and month.
inline QLX_NWLogPtr record(int year, int month, std::initializer_list<std::pair<QString, double>> assets = {},
                           std::initializer_list<std::pair<QString, double>> liabilities = {})
{
    auto r = std::make_shared<QLX_NWLog>();
    r->setYear(year);
    r->setMonth(month);
    r->setAssetLogs({});
    r->setLiabilityLogs({});
    // The totals are summed from the same pairs as the logs, so they agree: assets of 100 and 50
    // with a liability of 30 give 150, 30 and a net of 120.
    double a = 0, l = 0;
    for (const auto &[id, v] : assets) {
        r->assetLogs().append(log(id, v, year, month));
        a += v;
    }
    for (const auto &[id, v] : liabilities) {
        r->liabilityLogs().append(log(id, v, year, month));
        l += v;
    }
    r->setAssets(a);
    r->setLiabilities(l);
    r->setNw(a - l);
    return r;
}

inline QLX_TagsPtr tag(const QString &id, const QString &name, const QString &colour = "BLUE")
{
    auto t = std::make_shared<QLX_Tags>();
    t->setID(id);
    t->setName(name);
    t->setHexColorString(colour);
    return t;
}

inline QLX_TypePtr type(const QString &id, const QString &name)
{
    auto t = std::make_shared<QLX_Type>();
    t->setID(id);
    t->setName(name);
    return t;
}

// An archive with five present, empty lists.
inline QLX_ModelPtr emptyArchive()
{
    auto m = std::make_shared<QLX_Model>();
    m->setVersion(QStringLiteral("2.12"));
    m->setAssetscat({});
    m->setLiabilitycat({});
    m->setNwLogArray({});
    m->setTags({});
    m->setTypes({});
    return m;
}

} // namespace querytest
