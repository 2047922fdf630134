// A read-only look at objects of one kind that a GL3D scene owns: plain pointers, first added first.
// Callers walk, count and index the objects but can neither add, remove nor take ownership of them;
// the list is valid while its scene keeps its objects (until Clear or destruction).
#pragma once
#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

template <typename T> class GL3D_OBJECTLIST
{
public:
    using Owned = std::vector<std::unique_ptr<T>>;

    class Iterator
    {
    public:
        using value_type = T*;
        using reference = T*;
        using pointer = void;
        using difference_type = std::ptrdiff_t;
        // Yields pointers by value: a forward range to the standard concepts, an input one to the old.
        using iterator_concept = std::forward_iterator_tag;
        using iterator_category = std::input_iterator_tag;

        Iterator() = default;
        explicit Iterator(typename Owned::const_iterator at) : m_at(at) {}
        T* operator*() const { return m_at->get(); }
        Iterator& operator++()
        {
            ++m_at;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator before = *this;
            ++m_at;
            return before;
        }
        bool operator==(const Iterator&) const = default;

    private:
        typename Owned::const_iterator m_at;
    };

    explicit GL3D_OBJECTLIST(const Owned& objects) : m_objects(&objects) {}

    Iterator begin() const { return Iterator(m_objects->begin()); }
    Iterator end() const { return Iterator(m_objects->end()); }
    size_t size() const { return m_objects->size(); }
    bool empty() const { return m_objects->empty(); }
    // The caller checks the index against size(), as with any array.
    T* operator[](size_t index) const { return (*m_objects)[index].get(); }
    // Checked: throws std::out_of_range past the end, as std::vector::at does.
    T* at(size_t index) const { return m_objects->at(index).get(); }
    T* front() const { return m_objects->front().get(); }
    T* back() const { return m_objects->back().get(); }

private:
    const Owned* m_objects;
};
