// box_keys.cpp: answers and focus moves of a message box.
#include "frontends/terminal/box_keys.h"

#include "core/keys.h"

namespace yubisaki::terminal {

std::optional<int> boxKey(BoxFocus& box, const InputEvent& event) {
    if (event.kind != InputEvent::Kind::Key || event.action == KeyAction::Release || !event.code) return std::nullopt;
    const bool yesNo = box.buttons == Buttons::YesNo;
    switch (*event.code) {
        case vk::enter:
        case vk::space:
            if (!yesNo) return answerOk;
            return box.focused == 0 ? answerYes : answerNo;
        case vk::escape:
            if (!yesNo) return answerOk;
            return std::nullopt;  // a Yes/No box has no Cancel: it wants an answer
        case vk::left:
        case vk::right:
        case vk::tab:
            if (yesNo) box.focused = 1 - box.focused;
            return std::nullopt;
        case 'Y':
            if (yesNo) return answerYes;
            return std::nullopt;
        case 'N':
            if (yesNo) return answerNo;
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

}  // namespace yubisaki::terminal
