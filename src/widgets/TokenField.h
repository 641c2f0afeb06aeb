#pragma once

#include "model/QLX_Tags.h"
#include "widgets/TokenModel.h"

#include <QList>
#include <QRectF>
#include <QStringList>
#include <QWidget>

// A field of tag tokens: each token is a capsule in the colours of the tag of that name
// (from categoryTags()), laid out in lines. The user selects tokens with clicks (Shift
// extends), removes them with Backspace or Delete, and types new ones, ended by a comma or
// Return. The object value is the list of token texts.
class TokenField : public QWidget {
    Q_OBJECT
public:
    explicit TokenField(QWidget *parent = nullptr);

    QStringList objectValue() const { return m_model.tokens(); }
    void setObjectValue(const QStringList &tokens);

    const QList<QLX_TagsPtr> &categoryTags() const { return m_categoryTags; }
    void setCategoryTags(const QList<QLX_TagsPtr> &tags);

    bool isEditable() const { return m_editable; }
    void setEditable(bool editable);

    const TokenModel &tokenModel() const { return m_model; }
    // Where each token is drawn, in the field's coordinates.
    QList<QRectF> tokenRects() const;
    // The token at `point`, or -1.
    int tokenAt(const QPointF &point) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // The height of `lines` lines of tokens.
    int heightForLines(int lines) const;

signals:
    // The user changed the tokens (not setObjectValue()).
    void tokensChanged(const QStringList &tokens);
    // The tokens changed, by the user or by setObjectValue(): the field's height for its
    // width may have changed with them.
    void heightForWidthChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QList<QRectF> layoutTokens(qreal width, qreal *bottom) const;
    void changed(bool tokensChanged);

    TokenModel m_model;
    QList<QLX_TagsPtr> m_categoryTags;
    bool m_editable = true;
};
