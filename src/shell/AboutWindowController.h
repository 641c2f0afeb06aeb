#pragma once

#include <QDialog>

class QLabel;

// The about sheet: the product's name and artwork, its version and a link to the maker's
// web site, over the main window until closed. Made once and shown again on each request.
// A framed dialog window of its own: it draws its frame and a title bar with the
// application's icon itself, and is moved by that title bar.
class AboutWindowController : public QDialog {
    Q_OBJECT
public:
    explicit AboutWindowController(QWidget *parent = nullptr);

    QLabel *versionNumberTextCtl() const { return m_version; }
    QLabel *harrowfenHyperlink() const { return m_link; }
    // Makes `field` a clickable link to the maker's web site.
    static void setHyperlinkWithTextField(QLabel *field);
    void closeButtonPress() { done(1); }

    static constexpr int TitleBarHeight = 30;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *m_titleBar = nullptr;
    QLabel *m_version;
    QLabel *m_link;
};
