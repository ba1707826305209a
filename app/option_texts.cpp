// option_texts.cpp: what --help and the manual page say of each option.
#include "app/option_texts.h"

#include "core/localized.h"

#include <array>
#include <stdexcept>

namespace yubisaki {

namespace {

constexpr std::array texts{
    OptionText{"-h,--help", "", translatable("この説明を表示して終わる"), "Print the options and exit."},
    OptionText{"--ui", "front-end", translatable("遊ぶ画面"),
               "The front end, one of this build's:\n"
               "@FRONT_ENDS@"
               ".B auto\n"
               "(the default) takes the first of them, in that order, that fits here: the desktop where\n"
               ".B DISPLAY\n"
               "or\n"
               ".B WAYLAND_DISPLAY\n"
               "is set and its module is installed, the terminal when standard input and output are a\n"
               "terminal; never headless, which reads its commands from standard input."},
    OptionText{"--lang", "language", translatable("表示の言語（既定はシステムの言語、--ui headless では ja）"),
               "The language of the texts: ja (Japanese, the program's own) or the code of a catalog built in\n"
               "(en for English). Without it the program speaks the language the system asks for\n"
               "(LANGUAGE, LC_ALL, LC_MESSAGES, LANG; under Windows the user's interface language),\n"
               "and Japanese where that language has no catalog; the headless front end speaks Japanese.\n"
               "Records, history and replays are the same in every language."},
    OptionText{"--records", "file",
               translatable(
                   "記録ファイル（既定: プログラムと同じフォルダの「ゆびさき帳 .Txt」、インストールされたプログラムでは"
                   "データフォルダ）"),
               "The records file to read at start and write when the player quits and agrees to save.\n"
               "It overrides the place described under\n"
               ".BR FILES ;\n"
               "the history lives beside it."},
    OptionText{"--seed", "n", translatable("乱数の種（同じ種なら同じ展開になる）"),
               "Seed of the random generator, for repeatable runs: a whole number from 0 to\n"
               "18446744073709551615."},
    OptionText{"--board", "", translatable("記録表（各ゲームの記録・回数・結果）を表示して終わる"),
               "Print the board and exit: each game's record with its unit and the date it was set, how often\n"
               "it was played, its last results and a block chart of every result, from the records file and\n"
               "the history."},
#ifdef YUBISAKI_WITH_WORLD
    OptionText{"--json", "", translatable("--board（か --world）と一緒に: JSON で出す（プログラム向け）"),
               "With\n"
               ".B \\-\\-board\n"
               "or\n"
               ".BR \\-\\-world :\n"
               "print it as JSON, for programs."},
#else
    OptionText{"--json", "", translatable("--board と一緒に: 記録表を JSON で出す（プログラム向け）"),
               "With\n"
               ".BR \\-\\-board :\n"
               "print the board as JSON, for programs."},
#endif
    OptionText{"--replay", "n|file", translatable("残したゲームを再生する（記録表の番号か、リプレイファイル）"),
               "Play a kept game back: entry\n"
               ".I n\n"
               "of the history (the board shows the numbers), or a replay file.\n"
               "A replay changes neither the records nor the history."},
    OptionText{"--replay-script", "n|file",
               translatable("残したゲームのリプレイファイル（headless のスクリプト）を出して終わる"),
               "Print the replay of a kept game as a headless script (a replay file) and exit."},
#ifdef YUBISAKI_WITH_WORLD
    OptionText{"--submit", "n", translatable("残したゲーム N（記録表の番号）を世界記録のサーバーに送る"),
               "Send kept game\n"
               ".I n\n"
               "(its number on the board) to the world board's server, which plays its replay to prove it."},
    OptionText{"--world", "", translatable("世界記録を表示して終わる（--json でプログラム向け）"),
               "Print the world board of the server and exit."},
    OptionText{"--world-name", "name", translatable("世界記録に出す名前を決める（16文字まで）"),
               "Choose the name the world board shows for this player, up to 16 characters."},
    OptionText{"--world-forget", "", translatable("世界記録のサーバーからあなたの記録と名前をすべて消す"),
               "Remove every run and the name of this player from the world board's server."},
    OptionText{"--server", "url",
               translatable("世界記録のサーバー（http:// か https://）。一度指定すると記録ファイルの隣に覚える"),
               "The world board's server (http:// or https://), kept beside the records file once given.\n"
               "Nothing is sent to any server unless the player asks with one of the options above."},
#endif
    OptionText{"--version", "", translatable("版を表示して終わる"), "Print the version and exit."},
};

}  // namespace

std::span<const OptionText> optionTexts() { return texts; }

std::string helpOf(std::string_view names) {
    for (const OptionText& text : texts)
        if (text.names == names) return localized(text.help);
    throw std::logic_error("no text for the option " + std::string(names));
}

}  // namespace yubisaki
