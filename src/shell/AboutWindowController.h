#pragma once

#include <QDialog>

class QLabel;

// The about sheet: the product's name and artwork, its version and a link to the maker's
// web site, over the main window until closed. Made once and shown again on each request.
class AboutWindowController : public QDialog {
    Q_OBJECT
public:
    explicit AboutWindowController(QWidget *parent = nullptr);

    QLabel *versionNumberTextCtl() const { return m_version; }
    QLabel *harrowfenHyperlink() const { return m_link; }
    // Makes `field` a clickable link to the maker's web site.
    static void setHyperlinkWithTextField(QLabel *field);
    void closeButtonPress() { done(1); }

private:
    QLabel *m_version;
    QLabel *m_link;
};
