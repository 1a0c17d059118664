// HeapArray: a growable array of plain values in one block of the C library's heap.
#ifndef PLAYSEARCH_SEARCH_HEAPARRAY_H
#define PLAYSEARCH_SEARCH_HEAPARRAY_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

/// Owns its block. Memory comes from realloc, without a new-handler, so that a copy that cannot
/// be had is a false result the caller can fall back from, not the end of the run. Sizes stay
/// below 4 G entries, so that offsets into it fit 32 bits.
template <typename Value>
class HeapArray {
    static_assert(std::is_trivially_copyable<Value>::value, "values are moved as bytes");

public:
    HeapArray() = default;
    ~HeapArray() { std::free(items); }
    HeapArray(const HeapArray&) = delete;
    HeapArray& operator=(const HeapArray&) = delete;

    Value* data() { return items; }
    const Value* data() const { return items; }
    std::size_t size() const { return count; }
    Value& operator[](std::size_t index) { return items[index]; }
    const Value& operator[](std::size_t index) const { return items[index]; }
    /// Bytes of the block, for memory figures.
    std::size_t bytes() const { return capacity * sizeof(Value); }

    /// Room for `total` values in all; false when it cannot be had or passes 4 G.
    bool reserve(std::size_t total) {
        if (total <= capacity) return true;
        if (total > UINT32_MAX) return false;
        void* room = std::realloc(items, total * sizeof(Value));
        if (room == nullptr) return false;
        items = static_cast<Value*>(room);
        capacity = total;
        return true;
    }
    bool push(const Value& value) {
        if (count == capacity && !grow(1)) return false;
        items[count++] = value;
        return true;
    }
    bool append(const Value* values, std::size_t n) {
        if (n > capacity - count && !grow(n)) return false;
        if (n > 0) std::memcpy(items + count, values, n * sizeof(Value));
        count += n;
        return true;
    }
    /// Room for `n` more values at end(), to be taken by commit.
    Value* extend(std::size_t n) {
        if (n > capacity - count && !grow(n)) return nullptr;
        return items + count;
    }
    void commit(std::size_t n) { count += n; }
    void clear() { count = 0; }
    /// Cuts the block to the values held, where the smaller block can be had.
    void shrink() {
        if (count == capacity || count == 0) return;
        void* room = std::realloc(items, count * sizeof(Value));
        if (room == nullptr) return;
        items = static_cast<Value*>(room);
        capacity = count;
    }
    void release() {
        std::free(items);
        items = nullptr;
        count = 0;
        capacity = 0;
    }

private:
    /// Doubles, so that appending stays linear.
    bool grow(std::size_t more) {
        std::size_t wanted = capacity < 32 ? 64 : capacity * 2;
        if (wanted - count < more) wanted = count + more;
        if (wanted > UINT32_MAX) wanted = UINT32_MAX;
        return wanted - count >= more && reserve(wanted);
    }

    Value* items = nullptr;
    std::size_t count = 0;
    std::size_t capacity = 0;
};

#endif
