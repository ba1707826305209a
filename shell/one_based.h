// one_based.h: a fixed array indexed from 1, as the games count their cards, tiles and records.
#pragma once

#include <array>
#include <cstddef>

namespace yubisaki {

template <typename T, std::size_t N>
class OneBased {
public:
    // Cards(1) is the first card; an index outside 1 to N throws.
    T& operator()(int index) { return items_.at(static_cast<std::size_t>(index - 1)); }
    const T& operator()(int index) const { return items_.at(static_cast<std::size_t>(index - 1)); }

    static constexpr int size() { return static_cast<int>(N); }
    void fill(const T& value) { items_.fill(value); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    friend bool operator==(const OneBased&, const OneBased&) = default;

private:
    std::array<T, N> items_{};
};

}  // namespace yubisaki
