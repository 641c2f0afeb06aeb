#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <utility>

class ManagedObject;

// A fetch predicate of equality terms joined by AND: "%K == %@" for each (key, value). A
// term with no value matches a record whose attribute has none.
class EqualityPredicate {
public:
    void addTerm(const QString &key, const QVariant &value) { m_terms.append({key, value}); }
    const QList<std::pair<QString, QVariant>> &terms() const { return m_terms; }
    bool isEmpty() const { return m_terms.isEmpty(); }

    // The predicate's text, e.g. `name == "House" AND order == 3`.
    QString predicateFormat() const;
    // True when every term's attribute of `record` equals its value.
    bool evaluateWithObject(const ManagedObject &record) const;

private:
    QList<std::pair<QString, QVariant>> m_terms;
};
