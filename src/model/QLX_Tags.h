#pragma once

#include "model/mapping/ModelClass.h"
#include "model/mapping/ModelObject.h"

#include <QString>
#include <memory>
#include <optional>

// A tag that categories carry. `hexColorString` holds a colour name ("BLUE", "RED",
// "YELLOW", "ORANGE", "GREEN", "PINK", "GRAY", "WHITE"), not a hexadecimal colour.
// Texts are std::optional: no value (JSON null or a missing key) is kept apart from "".
class QLX_Tags : public ModelObject {
    QUILL_MODEL_CLASS(QLX_Tags)

public:
    const std::optional<QString> &ID() const { return m_ID; }
    void setID(std::optional<QString> value) { m_ID = std::move(value); }

    const std::optional<QString> &name() const { return m_name; }
    void setName(std::optional<QString> value) { m_name = std::move(value); }

    const std::optional<QString> &desc() const { return m_desc; }
    void setDesc(std::optional<QString> value) { m_desc = std::move(value); }

    const std::optional<QString> &hexColorString() const { return m_hexColorString; }
    void setHexColorString(std::optional<QString> value) { m_hexColorString = std::move(value); }

private:
    std::optional<QString> m_ID;             // "ID"
    std::optional<QString> m_name;           // "name"
    std::optional<QString> m_desc;           // "desc"
    std::optional<QString> m_hexColorString; // "hexColorString"
};

using QLX_TagsPtr = std::shared_ptr<QLX_Tags>;
