#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/android/JavaObject.h"
#include "platform/android/JavaResult.h"

namespace platform {

// A Java class found through the bridge. Generic classes (the engine's player and
// activity classes) only expose static object fields; classes with a typed C++
// surface (the maker's plugin class, VessaPluginClass) derive from this and add
// their static methods.
class JavaClass {
public:
    virtual ~JavaClass() = default;

    // Fully qualified name, with "." between packages and "$" before nested classes.
    virtual std::string_view name() const = 0;

    // Reads a static field that holds an object. Success with an empty pointer means
    // the field exists and holds null; a missing field is a failure
    // (java.lang.NoSuchFieldError on the phone).
    virtual JavaResult<std::shared_ptr<JavaObject>> GetStaticObjectField(std::string_view field) {
        return runtime::Error{"java.lang.NoSuchFieldError: " + std::string{field}};
    }
};

}  // namespace platform
