/*
 * Finds readable class names for nodes at run time by demangling what typeid reports for the
 * object's actual class.
 */
#include "engine/core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "engine/core/Layer.h"

namespace engine {

std::string className(const Node& node) {
    const char* mangled = typeid(node).name();
    int status = 0;
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // Falls back to the mangled name when demangling fails.
    std::string name = status == 0 && readable ? readable : mangled;
    // __cxa_demangle allocates its result with malloc; freeing null is harmless.
    std::free(readable);
    return name;
}

std::string screenClassOf(const Scene* scene) {
    if (!scene) return "-";
    if (scene->getChildren().empty()) return className(*scene);
    return className(*scene->getChildren().front());
}

}  // namespace engine
