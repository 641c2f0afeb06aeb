/*
 * Checks tokens from their colours and shape up to the working field, and then how an avatar view
 * shows, keeps, receives and hands out images. The tag list decides a cell's colours, the model
 * holds tokens, selection and half-typed text and says which neighbours a capsule joins, and the
 * field turns key and mouse events into changes of that model, which it reports by signal. Each
 * test builds its own objects, so their order does not matter.
 */
#include "widgets/AvatarImageView.h"
#include "widgets/TokenAttachmentCell.h"
#include "widgets/TokenField.h"
#include "widgets/TokenModel.h"

#include "model/TagColors.h"

#include <QFontMetricsF>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The colour is a key of the tag colour table, such as GREEN, despite the setter's name. The ID
// comes from the name, so two tags called Home differ only in colour.
QLX_TagsPtr makeTag(const QString &name, const QString &color)
{
    auto tag = std::make_shared<QLX_Tags>();
    tag->setID(name + QStringLiteral("-id"));
    tag->setName(name);
    tag->setHexColorString(color);
    return tag;
}

// An unknown key gives an invalid QColor instead of an error, so a misspelt key in a test can
// match another invalid colour unnoticed.
QColor tagColor(const QString &key)
{
    return TagColors::makeTagColors().value(key);
}

} // namespace

TEST(TokenAttachmentCell, ColoursComeFromTheFirstTagOfTheSameNameCaseSensitively)
{
    // Home appears twice to show that the first entry wins; the lower-case car shows that Car
    // finds nothing and falls back to white.
    const QList<QLX_TagsPtr> tags = {makeTag("Home", "GREEN"), makeTag("Home", "RED"), makeTag("car", "BLUE")};
    struct Case {
        const char *token;
        const char *color;
    } cases[] = {{"Home", "GREEN"}, {"home", "WHITE"}, {"Car", "WHITE"}, {"car", "BLUE"}, {"unknown", "WHITE"}};
    for (const Case &c : cases) {
        const TokenAttachmentCell cell = TokenAttachmentCell::forToken(QString::fromUtf8(c.token), tags);
        const QString color = QString::fromUtf8(c.color);
        EXPECT_EQ(cell.fillColor, tagColor(color)) << c.token;
        EXPECT_EQ(cell.strokeColor, tagColor(color + "_LINE")) << c.token;
        EXPECT_EQ(cell.textColor, tagColor(color + "_TEXT")) << c.token;
    }
    // No tags at all: the white set.
    EXPECT_EQ(TokenAttachmentCell::forToken("Home", {}).fillColor, tagColor("WHITE"));
    // A stored colour outside the table draws no fill rather than a guessed one.
    EXPECT_FALSE(TokenAttachmentCell::forToken("odd", {makeTag("odd", "PURPLE")}).fillColor.isValid());
}

TEST(TokenAttachmentCell, CapsuleIsTextPlusHeightPlusSixWideAndAnEmptyOneStillHasRoundEnds)
{
    const TokenAttachmentCell empty{QString()};
    const qreal h = std::ceil(QFontMetricsF(empty.textFont).height());
    EXPECT_EQ(empty.cellSize(), QSizeF(h + 6, h));
    // The width 20.2 + 13.5 + 6 = 39.7 becomes 40 and the height 13.5 becomes 14: both end up as
    // whole pixels.
    EXPECT_EQ(TokenAttachmentCell::cellSizeForTitleSize(QSizeF(20.2, 13.5)), QRectF(0, 0, 40, 14));

    // Round ends reach only the bounds' middle height at the far left; square ends fill the corner.
    const QRectF bounds(0, 0, 40, 14);
    EXPECT_FALSE(TokenAttachmentCell::tokenPathForBounds(bounds, 0).contains(QPointF(0.5, 0.5)));
    // Joining squares off only the named side, so the right corner stays outside the path.
    EXPECT_TRUE(TokenAttachmentCell::tokenPathForBounds(bounds, TokenAttachmentCell::JoinLeft).contains(QPointF(0.5, 0.5)));
    EXPECT_FALSE(TokenAttachmentCell::tokenPathForBounds(bounds, TokenAttachmentCell::JoinLeft).contains(QPointF(39.5, 0.5)));
    EXPECT_TRUE(TokenAttachmentCell::tokenPathForBounds(bounds, TokenAttachmentCell::JoinRight).contains(QPointF(39.5, 0.5)));
    // The title keeps clear of the rounded ends.
    EXPECT_EQ(empty.titleRectForBounds(bounds), QRectF(10, 0, 20, 14));
}

TEST(TokenModel, ClicksShiftClicksAndJoinsOfASelectedRun)
{
    TokenModel model;
    model.setTokens({"a", "b", "c", "d"});
    model.click(0, false);
    // A shift-click selects everything from the earlier click to this one. Inside the run each
    // capsule joins its selected neighbours, so the two ends have one join and the middle has
    // both.
    model.click(2, true);
    EXPECT_EQ(model.selectedIndexes(), (QList<int>{0, 1, 2}));
    EXPECT_EQ(model.joinStyle(0), quint64(TokenAttachmentCell::JoinRight));
    EXPECT_EQ(model.joinStyle(1), quint64(TokenAttachmentCell::JoinLeft | TokenAttachmentCell::JoinRight));
    EXPECT_EQ(model.joinStyle(2), quint64(TokenAttachmentCell::JoinLeft));
    EXPECT_EQ(model.joinStyle(3), 0u);

    model.click(3, false);
    EXPECT_EQ(model.selectedIndexes(), (QList<int>{3}));
    // An index of -1 stands for no token and clears the selection.
    model.click(-1, false);
    EXPECT_TRUE(model.selectedIndexes().isEmpty());
}

TEST(TokenModel, BackspaceDeleteAndTypedTokens)
{
    TokenModel model;
    model.setTokens({"a", "b", "c"});
    model.click(1, false);
    EXPECT_TRUE(model.deleteForward());
    EXPECT_EQ(model.tokens(), (QStringList{"a", "c"}));
    EXPECT_FALSE(model.deleteForward()); // nothing selected

    // Commas end a token: "x y" is added with its inner space, the blank piece is dropped, and "z"
    // stays pending as no comma follows it.
    EXPECT_TRUE(model.type("x y,  ,z"));
    EXPECT_EQ(model.tokens(), (QStringList{"a", "c", "x y"}));
    EXPECT_EQ(model.pendingText(), "z");
    // The result tells whether the token list changed, so removing a pending letter gives false.
    EXPECT_FALSE(model.backspace()); // takes back the typed letter
    EXPECT_EQ(model.pendingText(), "");
    EXPECT_TRUE(model.backspace()); // then the last token
    EXPECT_EQ(model.tokens(), (QStringList{"a", "c"}));
    // The surrounding spaces are trimmed when the text is committed.
    model.type(" new ");
    EXPECT_TRUE(model.commitPending());
    EXPECT_EQ(model.tokens(), (QStringList{"a", "c", "new"}));
    EXPECT_FALSE(model.commitPending());
}

TEST(TokenField, KeyboardAndMouseChangeTheTokensAndTheFieldDrawsTheTagFill)
{
    TokenField field;
    field.resize(300, 40);
    field.setCategoryTags({makeTag("Home", "GREEN")});
    field.setObjectValue({"Home", "Car"});
    field.show();
    QStringList reported;
    QObject::connect(&field, &TokenField::tokensChanged, [&](const QStringList &t) { reported = t; });

    const QList<QRectF> rects = field.tokenRects();
    ASSERT_EQ(rects.size(), 2);
    const QImage picture = field.grab().toImage();
    // Three pixels below the top on the centre line, to meet plain fill rather than the outline or
    // the title.
    const QPoint inside = QPointF(rects[0].center().x(), rects[0].top() + 3).toPoint();
    EXPECT_EQ(picture.pixelColor(inside).rgb(), tagColor("GREEN").rgb());

    QTest::mouseClick(&field, Qt::LeftButton, Qt::NoModifier, rects[1].center().toPoint());
    EXPECT_TRUE(field.tokenModel().isSelected(1));
    // Removes the token selected by the click. Typed text becomes a token only with Return.
    QTest::keyClick(&field, Qt::Key_Backspace);
    EXPECT_EQ(reported, QStringList{"Home"});
    QTest::keyClicks(&field, "Bike");
    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_EQ(field.objectValue(), (QStringList{"Home", "Bike"}));
    EXPECT_EQ(reported, (QStringList{"Home", "Bike"}));
}

TEST(AvatarImageView, ClearShowsWithoutKeepingAndEachImageReplacesTheLast)
{
    AvatarImageView view;
    view.resize(40, 40);
    EXPECT_FALSE(view.allowDrag());
    EXPECT_FALSE(view.allowDrop());
    EXPECT_FALSE(view.acceptDrops());

    QImage red(10, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    // With true the image is shown but not kept, so avImage() stays null while shownImage() has
    // it.
    view.setAVImage(red, true);
    EXPECT_TRUE(view.avImage().isNull());
    EXPECT_EQ(view.shownImage(), red);

    QImage blue(10, 10, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    view.setAVImage(blue, false);
    EXPECT_EQ(view.avImage(), blue);
    EXPECT_EQ(view.grab().toImage().pixelColor(20, 20), QColor(Qt::blue));

    // No image: the placeholder, still nothing kept.
    view.setAVImage(QImage(), false);
    EXPECT_TRUE(view.avImage().isNull());
    EXPECT_FALSE(view.shownImage().isNull());
}

TEST(AvatarImageView, DropsGiveImageDataOrTheFilesPictureAndDragsCarryImageDataOnly)
{
    QMimeData withImage;
    QImage green(30, 30, QImage::Format_RGB32);
    green.fill(Qt::green);
    withImage.setImageData(green);
    EXPECT_EQ(AvatarImageView::imageFromMimeData(&withImage).size(), QSize(30, 30));

    QTemporaryDir dir;
    QImage big(400, 400, QImage::Format_RGB32);
    big.fill(Qt::yellow);
    const QString picturePath = dir.filePath("big.png");
    ASSERT_TRUE(big.save(picturePath));
    QMimeData withFile;
    withFile.setUrls({QUrl::fromLocalFile(picturePath)});
    // A picture read from a file is reduced, here from 400 to 100, whereas the image data above
    // kept its 30x30.
    EXPECT_EQ(AvatarImageView::imageFromMimeData(&withFile).size(), QSize(100, 100));

    const QString textPath = dir.filePath("notes.txt");
    QFile text(textPath);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("hello");
    text.close();
    QMimeData withText;
    withText.setUrls({QUrl::fromLocalFile(textPath)});
    // Not a picture: the file's icon (which may be empty where no icon theme exists).
    EXPECT_LE(AvatarImageView::imageFromMimeData(&withText).width(), 128);

    AvatarImageView view;
    view.setAVImage(green, false);
    // The caller owns the returned data, hence the unique_ptr.
    std::unique_ptr<QMimeData> drag(view.makeDragData());
    EXPECT_TRUE(drag->hasImage());
    EXPECT_FALSE(drag->hasUrls());
    EXPECT_TRUE(QDir(dir.path()).entryList({"test.png"}).isEmpty());
}
