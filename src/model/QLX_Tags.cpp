/*
 * Maps a tag's four texts to JSON keys spelled like the properties, through a table built on first
 * use and shared by all tags.
 */
#include "model/QLX_Tags.h"

const ModelClass &QLX_Tags::staticModelClass()
{
    static const ModelClass cls = ModelClassBuilder<QLX_Tags>("QLX_Tags")
                                      .text("ID", "ID", &QLX_Tags::m_ID)
                                      .text("name", "name", &QLX_Tags::m_name)
                                      .text("desc", "desc", &QLX_Tags::m_desc)
                                      .text("hexColorString", "hexColorString", &QLX_Tags::m_hexColorString)
                                      .build();
    return cls;
}
