// The points of a scene item: the part of std::vector<HPoint> that the
// scene's users need, with room for one point inside the object. Markers,
// texts and images have exactly one point, and a large project holds a
// million markers: kept inline, a marker's point costs no heap block.
//
// The object is 32 bytes, of which the last 4 are padding that a containing
// struct may use for a small member when it declares the points
// [[no_unique_address]]; nothing here writes past the first 28 bytes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <vector>

struct HPoint {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

class HPoints {
public:
    using value_type = HPoint;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = HPoint&;
    using const_reference = const HPoint&;
    using pointer = HPoint*;
    using const_pointer = const HPoint*;
    using iterator = HPoint*;
    using const_iterator = const HPoint*;

    HPoints() noexcept {}
    HPoints(std::initializer_list<HPoint> points) { assign(points.begin(), points.end()); }
    HPoints(const std::vector<HPoint>& points) { assign(points.begin(), points.end()); }
    template <std::forward_iterator It>
    HPoints(It first, It last)
    {
        assign(first, last);
    }
    HPoints(const HPoints& other) { assign(other.begin(), other.end()); }
    HPoints(HPoints&& other) noexcept { Take(other); }
    ~HPoints() { Release(); }

    HPoints& operator=(const HPoints& other)
    {
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }
    HPoints& operator=(HPoints&& other) noexcept
    {
        if (this != &other) {
            Release();
            Take(other);
        }
        return *this;
    }
    HPoints& operator=(std::initializer_list<HPoint> points)
    {
        assign(points.begin(), points.end());
        return *this;
    }
    HPoints& operator=(const std::vector<HPoint>& points)
    {
        assign(points.begin(), points.end());
        return *this;
    }

    // Replaces the points with a range, which may lie in these points.
    template <std::forward_iterator It>
    void assign(It first, It last)
    {
        const std::size_t n = static_cast<std::size_t>(std::distance(first, last));
        if (n > capacity()) {
            // Copied out before the old storage goes, which the range may be.
            HPoint* fresh = Allocate(n);
            std::uninitialized_copy(first, last, fresh);
            Adopt(fresh, n, n);
            return;
        }
        HPoint* to = data();
        if constexpr (std::is_pointer_v<It>) {
            if (n)
                std::memmove(static_cast<void*>(to), static_cast<const void*>(&*first), n * sizeof(HPoint));
        } else {
            std::copy(first, last, to);
        }
        SetSize(n);
    }
    void assign(std::initializer_list<HPoint> points) { assign(points.begin(), points.end()); }

    std::size_t size() const noexcept { return m_Size >> 1; }
    bool empty() const noexcept { return size() == 0; }
    std::size_t capacity() const noexcept { return OnHeap() ? m_Store.heap.cap : 1; }
    static constexpr std::size_t max_size() noexcept { return (std::size_t{1} << 31) - 1; }

    HPoint* data() noexcept { return OnHeap() ? m_Store.heap.data : &m_Store.one; }
    const HPoint* data() const noexcept { return OnHeap() ? m_Store.heap.data : &m_Store.one; }
    iterator begin() noexcept { return data(); }
    iterator end() noexcept { return data() + size(); }
    const_iterator begin() const noexcept { return data(); }
    const_iterator end() const noexcept { return data() + size(); }
    const_iterator cbegin() const noexcept { return begin(); }
    const_iterator cend() const noexcept { return end(); }

    HPoint& operator[](std::size_t i) noexcept { return data()[i]; }
    const HPoint& operator[](std::size_t i) const noexcept { return data()[i]; }
    HPoint& front() noexcept { return data()[0]; }
    const HPoint& front() const noexcept { return data()[0]; }
    HPoint& back() noexcept { return data()[size() - 1]; }
    const HPoint& back() const noexcept { return data()[size() - 1]; }

    void reserve(std::size_t n)
    {
        if (n > capacity())
            Regrow(n);
    }
    void push_back(const HPoint& p)
    {
        const std::size_t n = size();
        if (n == capacity()) {
            const HPoint copy = p;   // p may be one of these points
            Regrow(Grown(n + 1));
            data()[n] = copy;
        } else {
            data()[n] = p;
        }
        SetSize(n + 1);
    }
    void pop_back() noexcept { SetSize(size() - 1); }
    void clear() noexcept { SetSize(0); }
    // New points are HPoint{} (the origin).
    void resize(std::size_t n)
    {
        const std::size_t old = size();
        reserve(n);
        std::fill(data() + std::min(old, n), data() + n, HPoint{});
        SetSize(n);
    }

    // The points as a vector, for interfaces that take one.
    std::vector<HPoint> ToVector() const { return std::vector<HPoint>(begin(), end()); }

private:
    struct Heap {
        HPoint* data;
        std::uint32_t cap;
    };
    union Store {
        HPoint one;
        Heap heap;
        Store() noexcept : one() {}
    };

    bool OnHeap() const noexcept { return (m_Size & 1u) != 0; }
    void SetSize(std::size_t n) noexcept { m_Size = static_cast<std::uint32_t>(n << 1) | (m_Size & 1u); }

    static std::size_t Grown(std::size_t needed)
    {
        return std::max<std::size_t>({needed, 4, 2 * needed > max_size() ? needed : 2 * needed});
    }
    static HPoint* Allocate(std::size_t n)
    {
        if (n > max_size())
            throw std::length_error("HPoints: too many points");
        return std::allocator<HPoint>().allocate(n);
    }
    // Takes a heap block holding n points, room for cap, in place of the
    // present storage.
    void Adopt(HPoint* block, std::size_t n, std::size_t cap) noexcept
    {
        Release();
        m_Store.heap = Heap{block, static_cast<std::uint32_t>(cap)};
        m_Size = static_cast<std::uint32_t>(n << 1) | 1u;
    }
    void Regrow(std::size_t cap)
    {
        HPoint* fresh = Allocate(cap);
        const std::size_t n = size();
        if (n)
            std::memcpy(static_cast<void*>(fresh), static_cast<const void*>(data()), n * sizeof(HPoint));
        Adopt(fresh, n, cap);
    }
    void Release() noexcept
    {
        if (OnHeap())
            std::allocator<HPoint>().deallocate(m_Store.heap.data, m_Store.heap.cap);
        m_Store.one = HPoint{};
        m_Size = 0;
    }
    void Take(HPoints& other) noexcept
    {
        if (other.OnHeap())
            m_Store.heap = other.m_Store.heap;
        else
            m_Store.one = other.m_Store.one;
        m_Size = other.m_Size;
        other.m_Store.one = HPoint{};
        other.m_Size = 0;
    }

    Store m_Store;
    // The number of points times two, plus one when they are on the heap.
    std::uint32_t m_Size = 0;
};
static_assert(sizeof(HPoints) == 32);
