#include "records/TableTextFieldBase.h"

#include "platform/NotificationCenter.h"

#include "platform/FittedFigure.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolTip>
#include <utility>

TableTextFieldBase::TableTextFieldBase(QWidget *parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, [this] { m_editing = true; });
    connect(this, &QLineEdit::textChanged, this, &TableTextFieldBase::fitWhileTyping);
}

QAbstractItemView *TableTextFieldBase::enclosingTable() const
{
    QWidget *ancestor = parentWidget();
    for (int level = 0; ancestor && level < 3; ++level, ancestor = ancestor->parentWidget()) {
        if (auto *table = qobject_cast<QAbstractItemView *>(ancestor))
            return table;
    }
    return nullptr;
}

void TableTextFieldBase::takeKeyboardSelectingAll(Qt::FocusReason reason)
{
    setFocus(reason);
    selectAll();
    m_selectAllOnFocusIn = !hasFocus();
}

void TableTextFieldBase::commitEditing()
{
    endEditing(Other);
}

QVariantMap TableTextFieldBase::userInfoFor(unsigned) const
{
    return {};
}

void TableTextFieldBase::endEditing(unsigned movement)
{
    if (!m_editing)
        return;
    m_editing = false;
    QAbstractItemView *table = enclosingTable();
    if (!table)
        return;
    QVariantMap info = userInfoFor(movement);
    info.insert(QStringLiteral("OBJ"), platform::notificationObject(this));
    platform::NotificationCenter::defaultCenter().post(notificationName(), platform::notificationObject(table), info);
}

namespace {

// The horizontal room a line edit keeps on each side of its text.
constexpr int LineEditTextMargin = 2;
// A line edit keeps room for its cursor beside the text and scrolls a text that fills the
// room to the last pixel: the fitted text leaves that much.
constexpr int CursorRoom = 2;

// The room the text is fitted to.
int fittedRoom(const TableTextFieldBase &field)
{
    return field.textRoom().width() - CursorRoom;
}

FittedFigure::Shown fittedText(const TableTextFieldBase &field)
{
    if (field.hasFocus() || field.text().isEmpty())
        return {field.text(), field.font(), false};
    return FittedFigure::fit(field.figureForms(), field.font(), fittedRoom(field));
}

} // namespace

void TableTextFieldBase::setShorterForms(const QStringList &forms)
{
    m_shorterForms = forms;
    m_shorterFormsOf = text();
    update();
}

QStringList TableTextFieldBase::figureForms() const
{
    QStringList forms{text()};
    if (text() == m_shorterFormsOf)
        forms += m_shorterForms;
    return forms;
}

QRect TableTextFieldBase::textRoom() const
{
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    QRect room = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    room = room.marginsRemoved(textMargins());
    return room.adjusted(LineEditTextMargin, 0, -LineEditTextMargin, 0);
}

QString TableTextFieldBase::shownText() const
{
    return fittedText(*this).text;
}

QFont TableTextFieldBase::shownFont() const
{
    return fittedText(*this).font;
}

void TableTextFieldBase::paintEvent(QPaintEvent *event)
{
    // The keyboard's field and an empty one (its placeholder) are the line edit's own; any
    // other text is drawn here, fitted, as the line edit would scroll a text that only just
    // fits (a right-to-left mark before Arabic digits) and lose a glyph at its edge.
    if (hasFocus() || text().isEmpty()) {
        QLineEdit::paintEvent(event);
        return;
    }
    const FittedFigure::Shown shown = fittedText(*this);
    // Drawn as the line edit draws an unfocused text, but fitted to the room.
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    painter.setFont(shown.font);
    painter.setPen(palette().color(isEnabled() ? QPalette::Normal : QPalette::Disabled, QPalette::Text));
    painter.drawText(textRoom(), int(QStyle::visualAlignment(layoutDirection(), alignment())) | Qt::TextSingleLine,
                     shown.text);
}

bool TableTextFieldBase::event(QEvent *event)
{
    // A shortened text shows whole in the tooltip, above any tooltip of the field's own.
    if (event->type() == QEvent::ToolTip) {
        const FittedFigure::Shown shown = fittedText(*this);
        if (shown.shortened) {
            const QString own = toolTip();
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(),
                               own.isEmpty() ? text() : text() + QLatin1Char('\n') + own, this);
            return true;
        }
    }
    // Tab and Shift-Tab end the edit here; the owner moves the keyboard to the next row
    // instead of the window moving it to the next widget.
    if (event->type() == QEvent::KeyPress && handlesTabItself()) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (plain && (key->key() == Qt::Key_Backtab ||
                      (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier)))) {
            m_editing = true;
            endEditing(Backtab);
            return true;
        }
        if (plain && key->key() == Qt::Key_Tab) {
            m_editing = true;
            endEditing(Tab);
            return true;
        }
    }
    return QLineEdit::event(event);
}

void TableTextFieldBase::keyPressEvent(QKeyEvent *event)
{
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        m_editing = true;
        endEditing(Return);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TableTextFieldBase::focusInEvent(QFocusEvent *event)
{
    m_editing = true;
    // The application gives a clicked field the keyboard before the press itself arrives.
    m_enteredByClick = event->reason() == Qt::MouseFocusReason;
    QLineEdit::focusInEvent(event);
    if (std::exchange(m_selectAllOnFocusIn, false))
        selectAll();
    fitWhileTyping();
}

void TableTextFieldBase::focusOutEvent(QFocusEvent *event)
{
    m_enteredByClick = false;
    m_selectAllOnFocusIn = false;
    // A context menu or a switch to another window leaves the edit open.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        endEditing(Other);
    QLineEdit::focusOutEvent(event);
    fitWhileTyping();
}

void TableTextFieldBase::fitWhileTyping()
{
    QFont wanted;
    if (!hasFocus() || text().isEmpty()) {
        if (!m_ownFont)
            return;
        wanted = *std::exchange(m_ownFont, std::nullopt);
    } else {
        const QFont own = m_ownFont.value_or(font());
        wanted = FittedFigure::fittingFont(text(), own, fittedRoom(*this));
        if (wanted == own && !m_ownFont)
            return;
        m_ownFont = own;
    }
    if (wanted == font())
        return;
    m_settingFont = true;
    setFont(wanted);
    m_settingFont = false;
}

void TableTextFieldBase::changeEvent(QEvent *event)
{
    // A font set from outside while the text is stepped down (a row drawn in italics) is the
    // field's own at its own size.
    if (event->type() == QEvent::FontChange && !m_settingFont && m_ownFont) {
        QFont own = font();
        if (m_ownFont->pointSizeF() > 0)
            own.setPointSizeF(m_ownFont->pointSizeF());
        else
            own.setPixelSize(m_ownFont->pixelSize());
        m_ownFont = own;
        QLineEdit::changeEvent(event);
        fitWhileTyping();
        return;
    }
    QLineEdit::changeEvent(event);
}

void TableTextFieldBase::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    fitWhileTyping();
}

void TableTextFieldBase::mousePressEvent(QMouseEvent *event)
{
    const bool entering = m_enteredByClick;
    m_enteredByClick = false;
    if (entering && event->button() == Qt::LeftButton) {
        selectAll();
        m_holdingEntryClick = true;
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void TableTextFieldBase::mouseMoveEvent(QMouseEvent *event)
{
    // The entering click keeps its whole selection while the button is still down.
    if (m_holdingEntryClick) {
        event->accept();
        return;
    }
    QLineEdit::mouseMoveEvent(event);
}

void TableTextFieldBase::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_holdingEntryClick) {
        m_holdingEntryClick = false;
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}
