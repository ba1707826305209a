// manual_options.cpp: prints the OPTIONS section of the manual page from the table that --help takes
// its texts from, with this build's options and front ends, so that the manual cannot drift from --help.
#include <algorithm>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/option_texts.h"

namespace {

// A name as roff shows it: its hyphens are minus signs, so that it can be searched for and copied.
std::string roffName(std::string_view name) {
    std::string shown;
    for (const char c : name) shown += c == '-' ? std::string("\\-") : std::string(1, c);
    return shown;
}

// The heading of an option: its names in bold, its value in italics.
std::string heading(std::string_view names, std::string_view value) {
    std::string bold;
    for (std::size_t start = 0; start <= names.size();) {
        const std::size_t comma = std::min(names.find(',', start), names.size());
        bold += (bold.empty() ? "" : " \", \" ") + roffName(names.substr(start, comma - start));
        start = comma + 1;
    }
    if (value.empty()) return (bold.find(' ') == std::string::npos ? ".B " : ".BR ") + bold;
    return ".BI " + bold + " \" " + std::string(value) + "\"";
}

// The front ends of this build, in the order the program tries them: "a (what), b (what) or c (what)".
std::string frontEnds() {
    std::vector<std::string> named;
    const auto add = [&named](std::string_view name, std::string_view what) {
        named.push_back(".B " + std::string(name) + "\n(" + std::string(what) + ")");
    };
#ifdef YUBISAKI_WITH_WINDOWS
    add("windows", "the native Windows program: real title-bar windows and Windows message boxes");
#endif
#ifdef YUBISAKI_WITH_DESKTOP
    add("desktop", "real windows shrunk to their title bars, Qt, from the desktop module");
#endif
#ifdef YUBISAKI_WITH_TERMINAL
    add("terminal", "the title bars drawn in a terminal");
#endif
    add("headless", "the scripting protocol, under HEADLESS PROTOCOL below");
    std::string list;
    for (std::size_t at = 0; at < named.size(); ++at)
        list += named[at] + (at + 1 == named.size() ? ".\n" : at + 2 == named.size() ? " or\n" : ",\n");
    return list;
}

}  // namespace

int main() {
    for (const yubisaki::OptionText& option : yubisaki::optionTexts()) {
        std::string manual(option.manual);
        if (const auto at = manual.find("@FRONT_ENDS@"); at != std::string::npos)
            manual.replace(at, std::string_view("@FRONT_ENDS@").size(), frontEnds());
        std::cout << ".TP\n" << heading(option.names, option.value) << "\n" << manual << "\n";
    }
    return std::cout.flush() ? 0 : 1;
}
