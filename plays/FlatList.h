// FlatList: a growable list of plain values in one block, for the tables a mapped document keeps.
#ifndef PLAYSEARCH_PLAYS_FLATLIST_H
#define PLAYSEARCH_PLAYS_FLATLIST_H

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <type_traits>

/// Owns its block, from realloc: a value that cannot be kept is a false answer, which the caller
/// notes as lost data, never an exception. Room doubles, so that a list built value by value costs
/// linear time.
template <typename Value>
class FlatList {
    static_assert(std::is_trivially_copyable<Value>::value, "values move as bytes");

public:
    FlatList() = default;
    ~FlatList() { std::free(values); }
    FlatList(const FlatList&) = delete;
    FlatList& operator=(const FlatList&) = delete;

    std::size_t size() const { return used; }
    bool empty() const { return used == 0; }
    Value* data() { return values; }
    const Value* data() const { return values; }
    Value& operator[](std::size_t index) { return values[index]; }
    const Value& operator[](std::size_t index) const { return values[index]; }
    Value& back() { return values[used - 1]; }

    bool push(const Value& value) { return append(&value, 1); }
    bool append(const Value* more, std::size_t count) {
        if (count > capacity - used && !makeRoom(used + count)) return false;
        if (count > 0) std::memcpy(values + used, more, count * sizeof(Value));
        used += count;
        return true;
    }
    /// Room for `count` more values at the end, to be taken by commit; none when it cannot be had.
    Value* room(std::size_t count) {
        if (count > capacity - used && !makeRoom(used + count)) return nullptr;
        return values + used;
    }
    void commit(std::size_t count) { used += count; }
    void pop() { --used; }
    /// Keeps the first `count` values (at most the size).
    void truncate(std::size_t count) { used = count < used ? count : used; }
    void clear() { used = 0; }
    /// Gives the block back.
    void release() {
        std::free(values);
        values = nullptr;
        used = 0;
        capacity = 0;
    }
    /// Cuts the block to the values held, for a list that is complete: what doubling left free
    /// goes back. Keeps the block as it is when the smaller one cannot be had.
    void shrinkToFit() {
        if (used == capacity) return;
        if (used == 0) {
            release();
            return;
        }
        void* block = std::realloc(values, used * sizeof(Value));
        if (block == nullptr) return;
        values = static_cast<Value*>(block);
        capacity = used;
    }
    /// Bytes of the block, for memory figures.
    std::size_t bytes() const { return capacity * sizeof(Value); }

private:
    bool makeRoom(std::size_t wanted) {
        std::size_t grown = capacity < 8 ? 8 : capacity;
        while (grown < wanted) {
            if (grown > static_cast<std::size_t>(-1) / 2 / sizeof(Value)) return false;
            grown *= 2;
        }
        void* block = std::realloc(values, grown * sizeof(Value));
        if (block == nullptr) return false;
        values = static_cast<Value*>(block);
        capacity = grown;
        return true;
    }

    Value* values = nullptr;
    std::size_t used = 0;
    std::size_t capacity = 0;
};

#endif
