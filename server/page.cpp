// page.cpp: the page's files built into the program from page/ (its HTML in every language), and the browser bundle.
#include "server/page.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace yubisaki::server {

namespace {
#include "server_page_files.inc"

std::string contentTypeOf(const std::filesystem::path& name) {
    const std::string extension = name.extension().string();
    if (extension == ".html") return "text/html; charset=utf-8";
    if (extension == ".js" || extension == ".mjs") return "text/javascript; charset=utf-8";
    if (extension == ".css") return "text/css; charset=utf-8";
    if (extension == ".wasm") return "application/wasm";
    if (extension == ".json" || extension == ".webmanifest") return "application/manifest+json";
    if (extension == ".png") return "image/png";
    if (extension == ".svg") return "image/svg+xml";
    if (extension == ".ico") return "image/x-icon";
    return "application/octet-stream";
}
}  // namespace

std::vector<StaticFile> boardPage() {
    std::vector<StaticFile> files;
    for (const PageInLanguage& page : pageInLanguages)
        files.push_back({"/", "text/html; charset=utf-8", page.html, page.language});
    files.push_back({"/board.js", "text/javascript; charset=utf-8", board_js});
    files.push_back({"/board.css", "text/css; charset=utf-8", board_css});
    return files;
}

std::vector<StaticFile> browserFrontEnd(const std::string& folder, std::string& problem) {
    std::vector<StaticFile> files;
    static const std::regex plainName("[A-Za-z0-9][A-Za-z0-9._-]*");
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || !std::regex_match(name, plainName)) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        files.push_back({"/play/" + name, contentTypeOf(entry.path()), text.str()});
        if (name == "index.html") files.push_back({"/play/", files.back().contentType, files.back().body});
    }
    if (error) problem = folder + ": " + error.message();
    return files;
}

}  // namespace yubisaki::server
