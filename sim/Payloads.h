#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "platform/android/VessaPayload.h"

namespace sim {

// One array payload of a kind the plugin sends again and again (a Java object
// whose "data" field holds the array, filled afresh for every callback: the EEG
// blocks, the status of every second). The objects come from a small pool: a
// payload a receiver still holds is never filled again, so nobody sees one
// change under it, and once every receiver has let go (the link reads payloads
// during the call) its object, its array and the reference count's storage are
// used for a later callback, so a warm delivery allocates nothing. Receivers
// may let go on any thread; the pool lives as long as any payload of it.
// Fill is called on the plugin thread only.
template <typename T>
class ReusablePayload {
public:
    using Payload = platform::JavaArrayObject<T>;

    template <typename U>
    std::shared_ptr<const Payload> Fill(std::span<const U> values) {
        Slot& slot{pool_->Take()};
        if (!slot.payload.data) {
            slot.payload.data.emplace();
        }
        slot.payload.data->assign(values.begin(), values.end());
        // Nothing to delete: the slot goes back to the pool when the count's storage is given back.
        return std::shared_ptr<const Payload>{&slot.payload, [](const Payload*) {},
                                              SlotAllocator<Payload>{pool_, &slot}};
    }

private:
    struct Slot {
        Payload payload{};
        // Room for the reference count of a payload handed out from this slot.
        alignas(std::max_align_t) std::byte count[96]{};
        bool inUse{false};  // guarded by the pool's mutex
    };

    class Pool {
    public:
        Slot& Take() {
            std::lock_guard lock{mutex_};
            for (const auto& slot : slots_) {
                if (!slot->inUse) {
                    slot->inUse = true;
                    return *slot;
                }
            }
            slots_.push_back(std::make_unique<Slot>());
            slots_.back()->inUse = true;
            return *slots_.back();
        }
        void GiveBack(Slot& slot) {
            std::lock_guard lock{mutex_};
            slot.inUse = false;
        }

    private:
        std::mutex mutex_;
        std::vector<std::unique_ptr<Slot>> slots_;
    };

    // Places a payload's reference count in its slot. Giving the storage back is
    // the last thing a payload's release does, so that is when its slot is free.
    template <typename V>
    struct SlotAllocator {
        using value_type = V;

        SlotAllocator(std::shared_ptr<Pool> owner, Slot* home) : pool{std::move(owner)}, slot{home} {}
        template <typename W>
        SlotAllocator(const SlotAllocator<W>& other) : pool{other.pool}, slot{other.slot} {}

        V* allocate(std::size_t n) {
            if (sizeof(V) * n <= sizeof(slot->count) && alignof(V) <= alignof(std::max_align_t)) {
                return reinterpret_cast<V*>(slot->count);
            }
            return static_cast<V*>(::operator new(sizeof(V) * n));
        }
        void deallocate(V* p, std::size_t) {
            if (static_cast<void*>(p) != static_cast<void*>(slot->count)) {
                ::operator delete(p);
            }
            pool->GiveBack(*slot);
        }
        template <typename W>
        bool operator==(const SlotAllocator<W>& other) const {
            return slot == other.slot;
        }

        std::shared_ptr<Pool> pool;
        Slot* slot;
    };

    std::shared_ptr<Pool> pool_{std::make_shared<Pool>()};
};

inline platform::JavaString Text(std::string text) { return platform::JavaString{std::move(text)}; }

}  // namespace sim
