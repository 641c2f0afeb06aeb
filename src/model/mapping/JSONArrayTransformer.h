#pragma once

#include "model/mapping/ReversibleValueTransformer.h"

class ModelClass;

// The reversible transformer between a JSON array of dictionaries and a ModelObjectList of
// one element class (ValueTransformer::JSONArrayTransformerWithModelClass). Its own class,
// so that the streaming reader and writer can recognise it and walk the elements directly.
//
// Forward: no value gives no value. An element that converts to no model (a null, an
// element that is not a dictionary, a dictionary that does not convert) is left out and
// noted in the JSONConversionScope with its reason; a dictionary where the array belongs
// gives an empty list, each of its entries noted as left out; a text, number or flag cannot
// be walked and raises ModelErrors::Failure (notAListFailure).
// Reverse: a ModelObjectList gives a QJsonArray of the elements' dictionaries.
class JSONArrayTransformer : public ReversibleValueTransformer {
public:
    explicit JSONArrayTransformer(const ModelClass &elementClass);

    const ModelClass &elementClass() const { return *m_elementClass; }

private:
    const ModelClass *m_elementClass;
};
