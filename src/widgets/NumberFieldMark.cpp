/*
 * Keeps the mark as a dynamic property on the line edit itself, beside the text colour and tooltip
 * that show it, so isShown() can read it back without a list of marked fields.
 */
#include "widgets/NumberFieldMark.h"

#include "platform/Strings.h"
#include "widgets/NamedColors.h"

#include <QApplication>
#include <QLineEdit>

namespace {

const char *const kMarked = "quillNotANumber";

} // namespace

void NumberFieldMark::show(QLineEdit *field, bool notANumber, const QString &reason)
{
    if (!field)
        return;
    field->setProperty(kMarked, notANumber);
    QPalette colours = field->palette();
    // The Disabled group keeps its colour. Unmarking takes the application's text colour for the
    // field, so none has to be saved when marking.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(group, QPalette::Text,
                         notANumber ? NamedColors::color(QStringLiteral("ErrorText"), field)
                                    : QApplication::palette(field).color(group, QPalette::Text));
    }
    field->setPalette(colours);
    field->setToolTip(notANumber ? (reason.isEmpty() ? platform::localized("Not a number") : reason) : QString());
}

bool NumberFieldMark::isShown(const QLineEdit *field)
{
    return field && field->property(kMarked).toBool();
}
