#include "widgets/NumberField.h"

#include "widgets/NumberFieldMark.h"

#include <QLineEdit>

namespace {

const char *const kShown = "quillShownText";

} // namespace

void NumberField::show(QLineEdit *field, const QString &text)
{
    if (!field)
        return;
    if (field->text() != text)
        field->setText(text);
    field->setModified(false);
    field->setProperty(kShown, text);
}

QString NumberField::shownText(const QLineEdit *field)
{
    if (!field)
        return QString();
    return field->property(kShown).toString();
}

NumberEntry::Taken NumberField::take(QLineEdit *field, const NumberEntry::Reader &read)
{
    if (!field)
        return {};
    // A field the program never showed a number in has nothing to compare with: its text is read.
    const QVariant shown = field->property(kShown);
    const NumberEntry::Taken taken =
        shown.isValid() ? NumberEntry::take(field->text(), shown.toString(), read) : NumberEntry::take(field->text(), {}, read);
    NumberFieldMark::show(field, taken.refused(), taken.problem);
    return taken;
}
