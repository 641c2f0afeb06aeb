/*
 * Maps a type's three texts to JSON keys of the same names, through a table built once on first
 * use.
 */
#include "model/QLX_Type.h"

const ModelClass &QLX_Type::staticModelClass()
{
    static const ModelClass cls = ModelClassBuilder<QLX_Type>("QLX_Type")
                                      .text("ID", "ID", &QLX_Type::m_ID)
                                      .text("name", "name", &QLX_Type::m_name)
                                      .text("desc", "desc", &QLX_Type::m_desc)
                                      .build();
    return cls;
}
