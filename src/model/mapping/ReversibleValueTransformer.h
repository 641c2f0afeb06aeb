/*
 * Declares the two-way form of ValueTransformer, which reports itself reversible and replaces the
 * base's empty reverse result with the callback's.
 */
#pragma once

#include "model/mapping/ValueTransformer.h"

// A ValueTransformer that allows reverse transformation.
class ReversibleValueTransformer : public ValueTransformer {
public:
    ReversibleValueTransformer(Block forwardBlock, Block reverseBlock);

    bool allowsReverseTransformation() const override { return true; }
    QVariant reverseTransformedValue(const QVariant &value) const override;
};
