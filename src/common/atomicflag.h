#pragma once

#include <atomic>

// An integer request flag shared between the window thread and the worker thread.
// Written only by atomic read-modify-write operations and read only by
// compare-and-swap of 0 with 0, so a wait loop on one thread always sees what the
// other thread raised.
class AtomicFlag
{
public:
    explicit AtomicFlag(int value = 0)
        : value_(value)
    {}

    // Plain store; only before the other thread can see the flag.
    void init(int value) { value_.store(value, std::memory_order_relaxed); }

    // Atomic exchange; returns the previous value.
    int set(int value) { return value_.exchange(value); }

    // Counts one more request; returns the new value.
    int add() { return value_.fetch_add(1) + 1; }

    // Clears the flag if it still holds expected (no request came since): true then.
    bool clearIf(int expected) { return value_.compare_exchange_strong(expected, 0); }

    // Atomic compare-and-swap of 0 with 0; the result is the current value.
    int get() const
    {
        int expected = 0;
        value_.compare_exchange_strong(expected, 0);
        return expected;
    }

    bool isSet() const { return get() != 0; }

private:
    mutable std::atomic<int> value_;
};
