#pragma once

#include <QIcon>
#include <QPixmap>
#include <QRgb>

// Images drawn in grey ink for a light ground, shown on a dark one: the greys run backwards
// between the ink, which becomes a light grey, and white, which becomes a ground about as
// dark as a dark bar. Coloured pixels keep their colour, the ones in between as much of it
// as they are coloured; so a lock keeps its keyhole and a blue quill stays blue.
namespace ReversedInk {

constexpr QRgb LightInk = 0xffd2d4d8;

QPixmap of(const QIcon &icon, const QSize &size, qreal devicePixelRatio);

} // namespace ReversedInk
