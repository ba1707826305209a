// screen_model.h: what the terminal shows (captions, shown windows, the open box), and whether it changed.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/per_window.h"
#include "core/platform.h"
#include "frontends/terminal/box_keys.h"

namespace yubisaki::terminal {

struct OpenBox {
    std::string text;
    std::optional<std::string> title;
    BoxFocus focus;
    int firstLine = 0;    // scrolled to, when the text is taller than the screen
    bool nudged = false;  // Ctrl-C or Esc on a question, which wants Y or N
};

// Every change marks the screen for drawing; setting what is already there
// does not, so a menu that rewrites its caption every tick draws nothing.
class ScreenModel {
public:
    void setCaption(WindowId window, std::string_view text) {
        std::string& caption = captions_[window];
        if (caption == text) return;
        caption = text;
        if (isShown(window)) changed_ = true;
    }
    const std::string& caption(WindowId window) const { return captions_[window]; }

    // Showing a window makes it the active one, the last of the stack.
    void show(WindowId window) {
        if (!shown_.empty() && shown_.back() == window) return;
        std::erase(shown_, window);
        shown_.push_back(window);
        changed_ = true;
    }
    void hide(WindowId window) {
        if (std::erase(shown_, window) > 0) changed_ = true;
    }
    // A window opened again starts with no caption.
    void close(WindowId window) {
        hide(window);
        captions_[window].clear();
    }
    bool isShown(WindowId window) const { return std::find(shown_.begin(), shown_.end(), window) != shown_.end(); }
    const std::vector<WindowId>& shown() const { return shown_; }
    std::optional<WindowId> active() const {
        if (shown_.empty()) return std::nullopt;
        return shown_.back();
    }

    void openBox(OpenBox box) {
        box_ = std::move(box);
        changed_ = true;
    }
    void closeBox() {
        box_.reset();
        changed_ = true;
    }
    const std::optional<OpenBox>& box() const { return box_; }
    // Focus moves, scrolling and nudges go through here, so that they are drawn.
    OpenBox& boxToChange() {
        changed_ = true;
        return *box_;
    }

    void setKeyReleases(bool reported) {
        if (keyReleases_ != reported) changed_ = true;
        keyReleases_ = reported;
    }
    bool keyReleases() const { return keyReleases_; }

    // The terminal lost what it showed (resize, return from Ctrl-Z).
    void touch() { changed_ = true; }
    bool changed() const { return changed_; }
    void drawn() { changed_ = false; }

private:
    PerWindow<std::string> captions_;
    std::vector<WindowId> shown_;
    std::optional<OpenBox> box_;
    bool keyReleases_ = false;
    bool changed_ = true;
};

// Where the player is, as the shell tells it: for the key help and the panel.
struct Whereabouts {
    int menuIndex = 0;  // the menu's position
    int gameNo = 0;     // the game being played; 0 at the menu
    bool boxScrolls = false;
    bool replaying = false;    // a replay plays: no key of the player's reaches a game
    bool replaysKept = false;  // the menu's game has kept replays, which R plays
    bool operator==(const Whereabouts&) const = default;
};

// The one-line key help under the bars: what the keys do here; its forms
// from the fullest to the shortest, for the screen to take the first that fits.
std::string keyHelp(const ScreenModel& model, const Whereabouts& where);
std::vector<std::string> keyHelpForms(const ScreenModel& model, const Whereabouts& where);

}  // namespace yubisaki::terminal
