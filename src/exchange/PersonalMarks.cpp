/*
 * Builds the list of number conventions that typed text is read by: a locale's Qt marks come
 * first, then those of its ICU money format. Candidates pass through addConvention, which folds
 * equal ones together, so the order is that of first appearance. The list for the user's locale is
 * kept per thread; conventionsForMoney extends a copy of it, and interpret hands it to
 * TypedNumber.
 */
#include "exchange/PersonalMarks.h"

#include "exchange/MoneyFormatCache.h"
#include "platform/UserLocale.h"

namespace {

// Adds `marks` unless a convention already there reads every text it reads alike.
void addConvention(QList<TypedNumber::Marks> &list, TypedNumber::Marks marks)
{
    // Removed before the comparison, so a merge into a convention with the same decimal mark
    // cannot bring that mark in as a group mark.
    marks.groups.remove(marks.decimal);
    for (TypedNumber::Marks &known : list) {
        if (known.decimal == marks.decimal && known.secondaryGroup == marks.secondaryGroup
            && known.firstGroupMax == marks.firstGroupMax) {
            for (const QChar c : marks.groups) {
                if (!known.groups.contains(c))
                    known.groups += c;
            }
            return;
        }
    }
    list.append(marks);
}

// Whatever ICU does not give as a single character, or as a secondary size above zero, stays as in
// `like`; the group marks alone are not inherited.
TypedNumber::Marks moneyMarks(const QString &icuId, const TypedNumber::Marks &like, const QString &currencyCode = QString())
{
    MoneyFormatCache::Spec spec;
    spec.localeId = icuId;
    spec.currencyCode = currencyCode.isEmpty() ? MoneyFormatCache::currencyCodeOfLocale(icuId) : currencyCode;
    const MoneyFormatCache::Look look = MoneyFormatCache::look(spec);
    TypedNumber::Marks marks = like;
    if (look.decimal.size() == 1)
        marks.decimal = look.decimal.front();
    marks.groups = look.group.size() == 1 ? look.group : QString();
    if (look.secondaryGrouping > 0)
        marks.secondaryGroup = look.secondaryGrouping;
    return TypedNumber::withTypedGroupMarks(marks);
}

} // namespace

QList<TypedNumber::Marks> PersonalMarks::conventionsOf(const QString &icuId, const QLocale &locale)
{
    QList<TypedNumber::Marks> list;
    const TypedNumber::Marks qt = TypedNumber::marksOf(locale);
    addConvention(list, qt);
    addConvention(list, moneyMarks(icuId, qt));
    // Latin digits are typed everywhere; a locale whose own digits are others writes them
    // with the marks of its Latin form.
    if (!icuId.isEmpty()) {
        // ICU takes the first keyword after "@" and further ones after ";": "ar_EG" becomes
        // "ar_EG@numbers=latn".
        const QString latin = icuId + (icuId.contains(u'@') ? QStringLiteral(";numbers=latn") : QStringLiteral("@numbers=latn"));
        addConvention(list, moneyMarks(latin, qt));
    }
    // The Swiss group with an apostrophe whatever their language.
    if (locale.territory() == QLocale::Switzerland || locale.territory() == QLocale::Liechtenstein) {
        for (TypedNumber::Marks &marks : list) {
            for (const QChar c : {QChar(u'\''), QChar(u'\u2019')}) {
                if (!marks.groups.contains(c))
                    marks.groups += c;
            }
        }
    }
    return list;
}

const QList<TypedNumber::Marks> &PersonalMarks::conventions()
{
    thread_local QString seen;
    thread_local bool valid = false;
    thread_local QList<TypedNumber::Marks> cached;
    const platform::UserLocale::Format &user = platform::UserLocale::format();
    // `seen` starts out empty, so without `valid` an empty identifier would match at once and give
    // back the unfilled list.
    if (!valid || seen != user.identifier) {
        cached = conventionsOf(user.identifier, user.locale);
        seen = user.identifier;
        valid = true;
    }
    return cached;
}

QList<TypedNumber::Marks> PersonalMarks::conventionsForMoney(const QString &currencyCode)
{
    QList<TypedNumber::Marks> list = conventions();
    if (!MoneyFormatCache::isCurrencyCode(currencyCode))
        return list;
    const platform::UserLocale::Format &user = platform::UserLocale::format();
    // conventionsOf adds Qt's marks first, so the list has a front to fall back on.
    TypedNumber::Marks marks = moneyMarks(user.identifier, list.front(), currencyCode);
    // addConvention may append these marks as a new entry, which the Swiss loop in conventionsOf
    // has not touched.
    if (user.locale.territory() == QLocale::Switzerland || user.locale.territory() == QLocale::Liechtenstein)
        marks.groups += QStringLiteral(u"'\u2019");
    addConvention(list, marks);
    return list;
}

TypedNumber::Reading PersonalMarks::interpret(QStringView text, const QStringList &affixes)
{
    TypedNumber::Reader reader;
    reader.conventions = conventions();
    reader.affixes = TypedNumber::cleanAffixes(affixes);
    reader.minusSigns = platform::UserLocale::format().minus;
    return TypedNumber::interpret(text, reader);
}
