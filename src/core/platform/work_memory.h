#pragma once
// Memory for a large short-lived work array whose elements are written
// before they are read. Where the system has large pages the array asks for
// them: a table-sized array in small pages costs a page fault per 4 KB on
// first touch, more than the work that fills it.

#include <cstddef>
#include <memory>
#include <type_traits>

namespace kavro {

namespace detail {
void* allocateWorkMemory(std::size_t bytes);
void freeWorkMemory(void* memory);
}  // namespace detail

template <class T>
class WorkArray {
    static_assert(std::is_trivial_v<T>, "the elements are left unset");

public:
    explicit WorkArray(std::size_t size)
        : data_(static_cast<T*>(detail::allocateWorkMemory(size * sizeof(T)))), size_(size) {}

    T* data() { return data_.get(); }
    const T* data() const { return data_.get(); }
    T& operator[](std::size_t i) { return data_.get()[i]; }
    const T& operator[](std::size_t i) const { return data_.get()[i]; }
    std::size_t size() const { return size_; }

private:
    struct Free {
        void operator()(T* memory) const { detail::freeWorkMemory(memory); }
    };
    std::unique_ptr<T, Free> data_;
    std::size_t size_;
};

}  // namespace kavro
