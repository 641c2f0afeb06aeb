#include "shell/NWTrackedHyperlinkView.h"

NWTrackedHyperlinkView::NWTrackedHyperlinkView(QWidget *parent)
    : QLabel(parent)
{
    // Moves are reported without a pressed button over the whole field, whatever its size.
    setMouseTracking(true);
    setTextFormat(Qt::RichText);
    setTextInteractionFlags(Qt::TextBrowserInteraction);
    setOpenExternalLinks(true);
}

void NWTrackedHyperlinkView::mouseMoveEvent(QMouseEvent *event)
{
    QLabel::mouseMoveEvent(event);
    // After the label's own handling, which resets the cursor outside a link's text.
    setCursor(Qt::PointingHandCursor);
}
