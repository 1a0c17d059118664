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
        if (count > room - used && !makeRoom(used + count)) return false;
        if (count > 0) std::memcpy(values + used, more, count * sizeof(Value));
        used += count;
        return true;
    }
    void pop() { --used; }
    /// Keeps the first `count` values (at most the size).
    void truncate(std::size_t count) { used = count < used ? count : used; }
    void clear() { used = 0; }
    /// Gives the block back.
    void release() {
        std::free(values);
        values = nullptr;
        used = 0;
        room = 0;
    }
    /// Bytes of the block, for memory figures.
    std::size_t bytes() const { return room * sizeof(Value); }

private:
    bool makeRoom(std::size_t wanted) {
        std::size_t grown = room < 8 ? 8 : room;
        while (grown < wanted) {
            if (grown > static_cast<std::size_t>(-1) / 2 / sizeof(Value)) return false;
            grown *= 2;
        }
        void* block = std::realloc(values, grown * sizeof(Value));
        if (block == nullptr) return false;
        values = static_cast<Value*>(block);
        room = grown;
        return true;
    }

    Value* values = nullptr;
    std::size_t used = 0;
    std::size_t room = 0;
};

#endif
