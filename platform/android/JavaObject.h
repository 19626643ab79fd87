#pragma once

#include <string>
#include <utility>

namespace platform {

// A reference to an object on the Java side (the current activity, a player
// object). The link only passes such references on; holding the shared pointer is
// holding the Java reference, and dropping it releases the reference.
class JavaObject {
public:
    explicit JavaObject(std::string className) : className_{std::move(className)} {}
    virtual ~JavaObject() = default;

    JavaObject(const JavaObject&) = delete;
    JavaObject& operator=(const JavaObject&) = delete;

    // The fully qualified Java class name of the object, for log lines and checks.
    const std::string& className() const { return className_; }

private:
    std::string className_;
};

}  // namespace platform
