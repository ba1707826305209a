// option_texts.h: the one table of what is said of each command-line option: the line --help shows
// (Japanese, as every text of the program) and the paragraph of the manual page (English roff). The
// program takes its help from it and the manual page is written from it, so the two name the same options.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace yubisaki {

struct OptionText {
    std::string_view names;   // as the parser takes them: "-h,--help", "--ui"
    std::string_view value;   // the value's name in the manual page; empty for a flag
    std::string_view help;    // what --help says
    std::string_view manual;  // what the manual page says, in roff; @FRONT_ENDS@ is the build's front ends
};

// The options of this build, in the order --help and the manual page list them.
std::span<const OptionText> optionTexts();

// What --help says of the option named `names`; an option missing from the table is a fault of the
// program, thrown as std::logic_error so that --help cannot go without it.
std::string helpOf(std::string_view names);

}  // namespace yubisaki
