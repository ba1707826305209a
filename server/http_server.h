// http_server.h: the board service on a socket: limits on what a sender may send and how slowly.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "server/board_service.h"

namespace yubisaki::server {

struct HttpOptions {
    std::string host = "127.0.0.1";
    int port = 8080;    // 0: any free port
    int ioThreads = 2;  // threads that move bytes; none of them ever waits for a sender
    int threads = 32;   // threads that answer writes (waiting for a verifier, the database)
    // Threads that answer reads (GET, HEAD, OPTIONS) apart, so that a board
    // is never read behind runs that wait for their proof.
    int readThreads = 8;
    int connections = 512;  // open at once; one more is closed at once
    // The whole of a request, from its first byte to its last, must come
    // within this; an idle kept-alive connection is closed after it too.
    std::chrono::seconds readTimeout{10};
    std::chrono::seconds writeTimeout{10};
    std::size_t headerLimit = 16u << 10;
    std::size_t bodyLimit = (512u << 10) + 4096;
    // The sender's address from X-Forwarded-For, for a server behind a proxy on the same machine.
    bool behindProxy = false;
    bool log = true;
};

class HttpServer {
public:
    HttpServer(BoardService& service, HttpOptions options);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // False with the reason when the address cannot be taken.
    bool bind(std::string& problem);
    int port() const { return port_; }
    // Serves until stop(), from any thread.
    void run();
    void stop();

    struct Engine;

private:
    std::unique_ptr<Engine> engine_;
    int port_ = 0;
};

}  // namespace yubisaki::server
