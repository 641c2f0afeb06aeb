/*
 * Walks parent links and the focus chain to answer questions about a widget's place in the tree.
 */
#include "widgets/WidgetTree.h"

#include <QWidget>

bool WidgetTree::contains(const QWidget *ancestor, const QWidget *widget)
{
    if (!ancestor)
        return false;
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w == ancestor)
            return true;
    }
    return false;
}

QWidget *WidgetTree::firstTabFocusChild(QWidget *root)
{
    if (!root)
        return nullptr;
    QWidget *w = root->nextInFocusChain();
    // The chain is circular and also passes widgets outside `root`, hence the stop at `root` and
    // the contains test.
    while (w && w != root) {
        if (contains(root, w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled()
            && w->isVisibleTo(root))
            return w;
        w = w->nextInFocusChain();
    }
    return nullptr;
}
