/*
 * Subscribes a listener to an engine event and stores the arguments of each call as a tuple, so a
 * test can count and read them later. Whichever constructor runs sets one of two event pointers,
 * and the destructor unsubscribes through that one. The event must therefore outlive the spy.
 */
#pragma once

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/SceneEvent.h"

namespace testsupport {

// Records every invocation of an event, with copies of its arguments, while it lives:
//   testsupport::EventSpy<int, std::string> spy{manager.onCommandAcknowledged};
//   ... EXPECT_EQ(spy.count(), 1); EXPECT_EQ(spy.last<1>(), "COMMAND_CAL_START");
template <class... Args>
class EventSpy {
public:
    using Call = std::tuple<std::decay_t<Args>...>;

    explicit EventSpy(engine::Event<Args...>& event) : event_{&event} {
        token_ = event.Add([this](Args... args) { calls_.emplace_back(args...); });
    }
    explicit EventSpy(engine::SceneEvent<Args...>& event) : sceneEvent_{&event} {
        token_ = event.AddListener([this](Args... args) { calls_.emplace_back(args...); });
    }
    ~EventSpy() {
        if (event_ != nullptr) {
            event_->Remove(token_);
        } else if (sceneEvent_ != nullptr) {
            sceneEvent_->RemoveListener(token_);
        }
    }
    // The registered listener holds this object's address and the token is removed once, so the
    // spy can be neither copied nor moved.
    EventSpy(const EventSpy&) = delete;
    EventSpy& operator=(const EventSpy&) = delete;

    int count() const { return static_cast<int>(calls_.size()); }
    bool called() const { return !calls_.empty(); }
    const std::vector<Call>& calls() const { return calls_; }
    const Call& call(std::size_t index) const { return calls_.at(index); }
    // The I-th argument of the latest call.
    template <std::size_t I = 0>
    const auto& last() const {
        // back() on an empty vector is undefined behaviour, so check called() or count() first;
        // call() throws std::out_of_range instead.
        return std::get<I>(calls_.back());
    }
    void Clear() { calls_.clear(); }

private:
    engine::Event<Args...>* event_{nullptr};
    engine::SceneEvent<Args...>* sceneEvent_{nullptr};
    engine::EventToken token_{};
    std::vector<Call> calls_;
};

}  // namespace testsupport
