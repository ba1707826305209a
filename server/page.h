// page.h: the files the server serves itself: its own page, and the browser front end when it is given one.
#pragma once

#include <string>
#include <vector>

namespace yubisaki::server {

struct StaticFile {
    std::string path;  // as asked for: "/", "/board.js", "/play/yubisaki.wasm"
    std::string contentType;
    std::string body;
    std::string language{};  // of a page given in several: "ja", "en"; empty for a file of every language
};

// The board's page, built into the program.
std::vector<StaticFile> boardPage();
// The browser front end's files in `folder` (tools/build_web.sh makes them), served under /play/.
// Read once at start: only plain files at the folder's top, with plain names.
std::vector<StaticFile> browserFrontEnd(const std::string& folder, std::string& problem);

}  // namespace yubisaki::server
