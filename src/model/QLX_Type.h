#pragma once

#include "model/mapping/ModelClass.h"
#include "model/mapping/ModelObject.h"

#include <QString>
#include <memory>
#include <optional>

// A type that a category can be given ("Real estate", "Retirement", ...).
// Texts are std::optional: no value (JSON null or a missing key) is kept apart from "".
class QLX_Type : public ModelObject {
    QUILL_MODEL_CLASS(QLX_Type)

public:
    const std::optional<QString> &ID() const { return m_ID; }
    void setID(std::optional<QString> value) { m_ID = std::move(value); }

    const std::optional<QString> &name() const { return m_name; }
    void setName(std::optional<QString> value) { m_name = std::move(value); }

    const std::optional<QString> &desc() const { return m_desc; }
    void setDesc(std::optional<QString> value) { m_desc = std::move(value); }

private:
    std::optional<QString> m_ID;   // "ID"
    std::optional<QString> m_name; // "name"
    std::optional<QString> m_desc; // "desc"
};

using QLX_TypePtr = std::shared_ptr<QLX_Type>;
