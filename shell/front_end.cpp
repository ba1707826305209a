// front_end.cpp: the options a replay plays with, and finding a kept game to play back.
#include "shell/front_end.h"

#include "core/localized.h"

namespace yubisaki {

FrontEndOptions replayOptions(FrontEndOptions options, const ReplayFile& replay) {
    options.program.replayRecords = replayRecords(replay.game, replay.recordBefore);
    return options;
}

std::optional<KeptReplay> findKeptReplay(Platform& teller, const FrontEndOptions& player, int entry) {
    FoundReplay found = findReplay(player.program.recordsPath, std::to_string(entry));
    if (!found.replay) {
        teller.messageBox(found.problem, localized("リプレイ"), Buttons::Ok);
        return std::nullopt;
    }
    return KeptReplay{replayOptions(player, *found.replay), std::move(found.replay->script)};
}

}  // namespace yubisaki
