/*
 * Describes to the model mapping how a category's members are stored, one table entry per member,
 * each naming the property, its stored key and the member that holds it.
 */
#include "model/QLX_Category.h"

const ModelClass &QLX_Category::staticModelClass()
{
    // Built on the first call and shared by all later ones. The second text is the stored key and
    // can differ from the property name, as "name" does for categoryName; changing it would leave
    // values stored under the old key unread.
    static const ModelClass cls = ModelClassBuilder<QLX_Category>("QLX_Category")
                                      .text("ID", "ID", &QLX_Category::m_ID)
                                      .text("categoryName", "name", &QLX_Category::m_categoryName)
                                      .text("desc", "desc", &QLX_Category::m_desc)
                                      .flag("isForeignCurrency", "is_foreign", &QLX_Category::m_isForeignCurrency)
                                      .text("currency", "currency", &QLX_Category::m_currency)
                                      .textList("tags", "tags", &QLX_Category::m_tags)
                                      .flag("isDepreciable", "is_depreciable", &QLX_Category::m_isDepreciable)
                                      .number("depreciationRate", "depr_rate", &QLX_Category::m_depreciationRate)
                                      .int32("sortOrder", "sort_order", &QLX_Category::m_sortOrder)
                                      .flag("isHidden", "is_hidden", &QLX_Category::m_isHidden)
                                      .text("TypeID", "type_id", &QLX_Category::m_TypeID)
                                      .build();
    return cls;
}
