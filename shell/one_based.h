// one_based.h: arrays indexed from 1, as the games count their cards, tiles and records, and tables numbered from 1.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace yubisaki {

template <typename T, std::size_t N>
class OneBased {
public:
    // Cards(1) is the first card; an index outside 1 to N throws.
    T& operator()(int index) { return items_.at(static_cast<std::size_t>(index - 1)); }
    const T& operator()(int index) const { return items_.at(static_cast<std::size_t>(index - 1)); }

    static constexpr int size() { return static_cast<int>(N); }
    T* data() { return items_.data(); }
    void fill(const T& value) { items_.fill(value); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    friend bool operator==(const OneBased&, const OneBased&) = default;

    // The elements from index 1 up, as a window lists an array among its own variables.
    auto listed() const {
        using Listed = std::conditional_t<std::is_same_v<T, bool>, bool, int>;
        return std::vector<Listed>(items_.begin(), items_.end());
    }

private:
    std::array<T, N> items_{};
};

// Entry `number` of a table that the games number from 1 (a draw, a slot),
// or none when the number names no entry.
template <typename T, std::size_t N>
constexpr const T* numbered(const std::array<T, N>& table, std::int64_t number) {
    if (number < 1 || number > static_cast<std::int64_t>(N)) return nullptr;
    return &table[static_cast<std::size_t>(number - 1)];
}

}  // namespace yubisaki
