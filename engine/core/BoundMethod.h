#pragma once

#include <type_traits>
#include <utility>

namespace engine {

// An (object, member function) pair that can be called and compared, so that an event listener added as
// Bind(this, &Panel::OnValue) can be removed again with the same expression.
template <class T, class Method>
class BoundMethod {
public:
    BoundMethod(T* object, Method method) : object_{object}, method_{method} {}

    template <class... A>
    decltype(auto) operator()(A&&... args) const {
        return (object_->*method_)(std::forward<A>(args)...);
    }
    bool operator==(const BoundMethod& other) const { return object_ == other.object_ && method_ == other.method_; }
    T* object() const { return object_; }

private:
    T* object_;
    Method method_;
};

template <class T, class Method>
requires std::is_member_function_pointer_v<Method> BoundMethod<T, Method> Bind(T* object, Method method) {
    return BoundMethod<T, Method>{object, method};
}

}  // namespace engine
