#pragma once

#include "platform/DesktopColorScheme.h"

#include <QObject>
#include <QPalette>
#include <optional>

// The look the user chose in the settings (0 follows the desktop, 1 light, 2 dark), put on
// the whole application as its palette. Every open window and popover repaints from the
// application palette at once. Following the desktop means the platform's own palette,
// which the toolkit keeps current, turned to the dark or light look where the desktop's
// colour-scheme preference asks for the other one; a change of that preference is followed
// while the choice stands. The look also draws the outlines of fields and check boxes in a
// grey that can be seen on either (FieldOutlineStyle).
class ApplicationAppearance : public QObject {
    Q_OBJECT
public:
    enum Choice { System = 0, Light = 1, Dark = 2 };

    explicit ApplicationAppearance(platform::DesktopColorScheme &scheme, QObject *parent = nullptr);
    static ApplicationAppearance &shared();

    int choice() const { return m_choice; }
    // Puts the chosen look on the application (values outside the three follow the desktop).
    void setChoice(int choice);

    // The palette to install for `choice` over the platform's palette: none where the
    // platform's own stands (following the desktop, whose preference it already meets).
    static std::optional<QPalette> paletteFor(int choice, const QPalette &platformPalette,
                                              platform::DesktopColorScheme::Preference preference);

private:
    void apply();

    platform::DesktopColorScheme &m_scheme;
    int m_choice = System;
};
