#pragma once

#include <any>
#include <functional>
#include <utility>
#include <vector>

// Holder of the generic call records: each is a callable plus the values to
// call it with later. The holder itself has no state; the records are used
// where a call must be prepared now and made on a later frame (the BLE facade's
// pending disconnect is one).
class GenericActionQueue {
public:
    // The values are initialised with parentheses: braces would wrap an array
    // of std::any in a single std::any.
    template <class... T>
    class ActionClass;

    // A call with one argument.
    template <class T>
    class ActionClass<T> {
    public:
        ActionClass(std::function<void(T)> function, T parameter)
            : func{std::move(function)}, param(std::move(parameter)) {}

        void Invoke() const {
            if (func) {
                func(param);
            }
        }

        std::function<void(T)> func;
        T param;
    };

    // A call with two arguments.
    template <class T1, class T2>
    class ActionClass<T1, T2> {
    public:
        ActionClass(std::function<void(T1, T2)> function, T1 parameter, T2 parameter2)
            : func{std::move(function)}, param(std::move(parameter)), param2(std::move(parameter2)) {}

        void Invoke() const {
            if (func) {
                func(param, param2);
            }
        }

        std::function<void(T1, T2)> func;
        T1 param;
        T2 param2;
    };

    // A call whose one argument is built from an array of T2 (T1 is the
    // callable's parameter type, typically the array type itself).
    template <class T1, class T2>
    class ActionArrayClass {
    public:
        ActionArrayClass(std::function<void(T1)> function, std::vector<T2> parameter)
            : func{std::move(function)}, param(std::move(parameter)) {}

        void Invoke() const {
            if (func) {
                func(T1(param));
            }
        }

        std::function<void(T1)> func;
        std::vector<T2> param;
    };

    // A call whose one argument is built from an array of values of any type.
    template <class T1>
    class ActionParamClass {
    public:
        ActionParamClass(std::function<void(T1)> function, std::vector<std::any> parameter)
            : func{std::move(function)}, param(std::move(parameter)) {}

        void Invoke() const {
            if (func) {
                func(T1(param));
            }
        }

        std::function<void(T1)> func;
        std::vector<std::any> param;
    };
};
