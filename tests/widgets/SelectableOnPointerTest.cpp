#include "widgets/SelectableOnPointer.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A label's text is selected with the mouse as soon as the pointer comes to it, the first
// press included; only the label under the pointer is made selectable.
TEST(SelectableOnPointer, ALabelsTextIsSelectedWithTheMouseOnceThePointerComes)
{
    QWidget window;
    window.resize(300, 100);
    auto *label = new QLabel(QStringLiteral("123456"), &window);
    label->setGeometry(20, 20, 200, 30);
    auto *other = new QLabel(QStringLiteral("654321"), &window);
    other->setGeometry(20, 60, 200, 30);
    for (QLabel *amount : {label, other})
        SelectableOnPointer::install(amount);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QPoint onText(label->width() - 20, label->height() / 2);
    QTest::mouseMove(label, onText);
    QTest::mouseDClick(label, Qt::LeftButton, Qt::NoModifier, onText);
    EXPECT_EQ(label->selectedText(), QStringLiteral("123456"));
    EXPECT_EQ(label->textInteractionFlags(), Qt::TextSelectableByMouse);
    EXPECT_EQ(other->textInteractionFlags() & Qt::TextSelectableByMouse, 0);
}

} // namespace
