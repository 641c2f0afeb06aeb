/*
 * Resolves the user's choice, the platform's palette and the desktop's preference into one
 * application palette. setChoice() and, while the desktop is followed, a change of preference both
 * end in apply(), which asks paletteFor() whether the platform's palette has to be replaced.
 */
#include "widgets/ApplicationAppearance.h"

#include "widgets/FieldOutlineStyle.h"
#include "widgets/WindowAppearance.h"

#include <QApplication>

using Preference = platform::DesktopColorScheme::Preference;

ApplicationAppearance::ApplicationAppearance(platform::DesktopColorScheme &scheme, QObject *parent)
    : QObject(parent), m_scheme(scheme)
{
    connect(&m_scheme, &platform::DesktopColorScheme::preferenceChanged, this, [this] {
        if (m_choice == System)
            apply();
    });
}

ApplicationAppearance &ApplicationAppearance::shared()
{
    static auto *appearance = new ApplicationAppearance(platform::DesktopColorScheme::shared(), qApp);
    return *appearance;
}

void ApplicationAppearance::setChoice(int choice)
{
    m_choice = (choice == Light || choice == Dark) ? choice : int(System);
    apply();
}

std::optional<QPalette> ApplicationAppearance::paletteFor(int choice, const QPalette &platformPalette,
                                                          Preference preference)
{
    if (choice == Dark)
        return WindowAppearance::darkPalette();
    if (choice == Light)
        return WindowAppearance::lightPalette();
    const bool platformDark = WindowAppearance::isDark(platformPalette);
    // Only a mismatch needs a palette: a Dark preference over a light platform palette gives the
    // dark one, while over a dark one it falls through to nullopt.
    if (preference == Preference::Dark && !platformDark)
        return WindowAppearance::darkPalette();
    if (preference == Preference::Light && platformDark)
        return WindowAppearance::lightPalette();
    return std::nullopt;
}

void ApplicationAppearance::apply()
{
    // Before the palette: putting a style on the application resets its palette.
    FieldOutlineStyle::install();
    if (m_choice != System) {
        // The optional holds a value here: m_choice is Light or Dark, and paletteFor() answers
        // both before it looks at the empty palette.
        QApplication::setPalette(*paletteFor(m_choice, QPalette(), m_scheme.preference()));
        return;
    }
    // An empty palette hands the application back to the platform's, which the toolkit
    // replaces whenever the desktop's colours change.
    QApplication::setPalette(QPalette());
    // The palette is read after the reset above, so that isDark() judges the platform's and not
    // one installed by an earlier call.
    if (const std::optional<QPalette> own = paletteFor(m_choice, QApplication::palette(), m_scheme.preference()))
        QApplication::setPalette(*own);
}
