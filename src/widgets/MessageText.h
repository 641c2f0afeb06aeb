#pragma once

#include <QTextEdit>

// The read-only text of a message popover. Unlike a label it breaks a word that is longer
// than a line (a file path) anywhere, so nothing of a message is ever cut; it measures the
// height its text needs at a width, and scrolls where it is given less.
class MessageText : public QTextEdit {
    Q_OBJECT
public:
    explicit MessageText(QWidget *parent = nullptr);

    QString text() const { return toPlainText(); }
    // Plain text, centred.
    void setText(const QString &text);
    // The height the whole text takes at `width` (the widget's own width, frame included).
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }
};
