/*
 * Passes both callbacks to the base class and runs the stored reverse one, giving no value if it
 * is empty.
 */
#include "model/mapping/ReversibleValueTransformer.h"

ReversibleValueTransformer::ReversibleValueTransformer(Block forwardBlock, Block reverseBlock)
    : ValueTransformer(std::move(forwardBlock), std::move(reverseBlock))
{
}

QVariant ReversibleValueTransformer::reverseTransformedValue(const QVariant &value) const
{
    return reverseBlock() ? reverseBlock()(value) : QVariant();
}
