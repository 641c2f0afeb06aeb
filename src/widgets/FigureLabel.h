#pragma once

#include <QLabel>
#include <QStringList>

// A one-line label for a figure: drawn whole when its box holds it, at a smaller size down
// to a readable floor when that holds it, else in the shorter form given with it ("1.2 T"),
// and only last as that form ending in "…". Whenever it is not drawn whole, the whole figure
// is the tooltip. It asks its layout for the whole figure's width but takes less.
class FigureLabel : public QLabel {
    Q_OBJECT
public:
    explicit FigureLabel(QWidget *parent = nullptr);

    // The whole figure and its shorter forms, longest first.
    void setFigure(const QString &whole, const QStringList &shorter = {});
    // A plain text with no shorter form (QLabel::setText is the same for a figure without one).
    void setText(const QString &text);
    // The text as drawn at the label's present width, and the font it is drawn in.
    QString shownText() const;
    QFont shownFont() const;

    // Whether the label takes the whole figure's width however little room its layout has
    // (the others of its row then give way); off by default.
    void setKeepsWholeWidth(bool keeps);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refit();

    QStringList m_forms;
    QString m_shown;
    QFont m_shownFont;
    int m_fittedWidth = -1;
    bool m_keepsWholeWidth = false;
};
