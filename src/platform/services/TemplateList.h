#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeInfo.h"

#include <string>
#include <vector>

namespace Velmora::Platform {

// A named list of templates on a pool holder ("road", "traffic").
struct TemplateList {
    static constexpr const char* RecordName = "TemplateList";
    std::string name;
    std::vector<Ref<GameObject>> templates;
    static void Describe(TypeBuilder& t) {
        t.Field("name", &TemplateList::name).Field("templates", &TemplateList::templates);
    }
};

} // namespace Velmora::Platform
