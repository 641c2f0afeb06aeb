#pragma once

#include <QIcon>
#include <QLabel>

// A picture drawn in grey ink for a light ground (the title bar's name), shown in reversed
// ink (ReversedInk) while the look is dark, and drawn again when the look changes.
class ArtworkLabel : public QLabel {
    Q_OBJECT
public:
    explicit ArtworkLabel(QWidget *parent = nullptr);

    void setArtwork(const QIcon &artwork, const QSize &size);

protected:
    void changeEvent(QEvent *event) override;

private:
    void showArtwork();

    QIcon m_artwork;
    QSize m_size;
};
