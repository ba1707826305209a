// per_window.h: what a front end keeps for each window, by the window's value.
#pragma once

#include <cstddef>
#include <deque>

#include "core/platform.h"

namespace yubisaki {

// One value per window, made (value-initialised) the first time the window
// is asked for, so that a front end need not know how many windows there are.
template <typename T>
class PerWindow {
public:
    T& operator[](WindowId window) {
        if (window.index() >= values_.size()) values_.resize(window.index() + 1);
        return values_[window.index()];
    }
    // A window never asked for reads as the value-initialised T.
    const T& operator[](WindowId window) const {
        return window.index() < values_.size() ? values_[window.index()] : none_;
    }

    // The windows asked for so far, and every one below them: WindowId(0) to WindowId(size() - 1).
    std::size_t size() const { return values_.size(); }
    auto begin() { return values_.begin(); }
    auto end() { return values_.end(); }
    auto begin() const { return values_.begin(); }
    auto end() const { return values_.end(); }

private:
    std::deque<T> values_;  // a deque: references stay good as windows are added, and bool is bool
    static inline const T none_{};
};

}  // namespace yubisaki
