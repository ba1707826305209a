// http_server.cpp: Boost.Beast, asynchronous: a slow or silent sender holds a socket and a deadline, never a thread.
#include "server/http_server.h"

#include <atomic>
#include <cstdio>
#include <regex>
#include <thread>
#include <vector>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace yubisaki::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// The path as the log shows it: a player's key is no one's business there.
std::string loggedPath(std::string_view path) {
    static const std::regex key("[0-9a-fA-F]{64}");
    std::string shown = std::regex_replace(std::string(path.substr(0, 200)), key, "KEY");
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) c = '?';
    return shown;
}

std::string_view asView(beast::string_view text) { return {text.data(), text.size()}; }

}  // namespace

HttpOptions withThreads(HttpOptions options) {
    if (options.ioThreads <= 0)
        options.ioThreads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    return options;
}

struct HttpServer::Engine {
    Engine(BoardService& board, HttpOptions httpOptions)
        : service(board),
          options(std::move(httpOptions)),
          io(std::max(options.ioThreads, 1)),
          acceptor(io),
          answering(static_cast<std::size_t>(std::max(options.threads, 1))),
          reading(static_cast<std::size_t>(std::max(options.readThreads, 1))) {}

    void accept();

    BoardService& service;
    HttpOptions options;
    asio::io_context io;
    tcp::acceptor acceptor;
    asio::thread_pool answering;
    asio::thread_pool reading;
    std::atomic<int> open{0};
};

namespace {

using Request = http::request<http::string_body>;
using Reply = http::response<http::string_body>;

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, HttpServer::Engine& engine) : stream_(std::move(socket)), engine_(engine) {
        ++engine_.open;
    }
    ~Session() { --engine_.open; }

    void start() { readHead(); }

private:
    void readHead() {
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(engine_.options.headerLimit));
        parser_->body_limit(engine_.options.bodyLimit);
        // One deadline for the whole request: trickling bytes does not extend it.
        stream_.expires_after(engine_.options.readTimeout);
        http::async_read_header(
            stream_, buffer_, *parser_,
            [self = shared_from_this()](beast::error_code error, std::size_t) { self->onHead(error); });
    }

    void onHead(beast::error_code error) {
        if (error) return refuse(error);
        const auto& head = parser_->get();
        if (beast::iequals(head[http::field::expect], "100-continue")) {
            auto proceed = std::make_shared<http::response<http::empty_body>>(http::status::continue_, head.version());
            http::async_write(stream_, *proceed,
                              [self = shared_from_this(), proceed](beast::error_code written, std::size_t) {
                                  if (written) return self->close();
                                  self->readBody();
                              });
            return;
        }
        readBody();
    }

    void readBody() {
        http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code error, std::size_t) {
            if (error) return self->refuse(error);
            self->answer();
        });
    }

    // A request the parser would not take: over a limit, malformed, or never finished.
    void refuse(beast::error_code error) {
        if (error == http::error::body_limit) return sendFailure(BoardService::tooLarge());
        if (error == http::error::header_limit) {
            Response tooLong = BoardService::tooLarge();
            tooLong.status = 431;
            return sendFailure(tooLong);
        }
        if (error == http::error::end_of_stream || error == beast::error::timeout || error == asio::error::eof ||
            error == asio::error::connection_reset || error == asio::error::operation_aborted)
            return close();
        Response malformed{400, "application/json",
                           "{\"error\":\"bad_request\",\"message\":\"送られた内容を読めません。\"}\n"};
        sendFailure(malformed);
    }

    void sendFailure(const Response& failure) {
        keepAlive_ = false;
        write(failure, 11);
    }

    std::string sender() const {
        const auto& head = parser_->get();
        if (engine_.options.behindProxy) {
            // The proxy appends the address it saw: the last entry is the one to trust.
            const std::string forwarded(asView(head["X-Forwarded-For"]));
            if (!forwarded.empty()) {
                const std::size_t comma = forwarded.rfind(',');
                std::string last = comma == std::string::npos ? forwarded : forwarded.substr(comma + 1);
                last.erase(0, last.find_first_not_of(' '));
                if (!last.empty() && last.size() < 64) return last;
            }
        }
        beast::error_code ignored;
        const auto remote = stream_.socket().remote_endpoint(ignored);
        return ignored ? "" : remote.address().to_string();
    }

    void answer() {
        Request request = parser_->release();
        keepAlive_ = request.keep_alive();
        stream_.expires_never();
        const std::string target(asView(request.target()));
        const std::size_t question = target.find('?');
        server::Request asked{std::string(asView(request.method_string())),
                              target.substr(0, question),
                              std::move(request.body()),
                              sender(),
                              question == std::string::npos ? std::string() : target.substr(question + 1),
                              std::string(asView(request[http::field::accept_language]))};
        const unsigned version = request.version();
        // Answered on a thread that may wait (the database, a verifier); the bytes go back on this connection's.
        const bool read = asked.method == "GET" || asked.method == "HEAD" || asked.method == "OPTIONS";
        asio::post(read ? engine_.reading : engine_.answering,
                   [self = shared_from_this(), asked = std::move(asked), version]() mutable {
                       Response response = self->engine_.service.handle(asked);
                       if (self->engine_.options.log)
                           std::fprintf(stderr, "%s %s %s %d\n", asked.peer.c_str(), asked.method.c_str(),
                                        loggedPath(asked.path).c_str(), response.status);
                       const bool head = asked.method == "HEAD";
                       asio::post(self->stream_.get_executor(), [self, response = std::move(response), version,
                                                                 head]() { self->write(response, version, head); });
                   });
    }

    void write(const Response& response, unsigned version, bool head = false) {
        auto reply = std::make_shared<Reply>(static_cast<http::status>(response.status), version);
        reply->set(http::field::server, "yubisaki-server");
        reply->set(http::field::content_type, response.contentType);
        reply->set("X-Content-Type-Options", "nosniff");
        reply->set(http::field::cache_control, "no-store");
        if (response.contentType.starts_with("text/html"))
            reply->set(
                "Content-Security-Policy",
                "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; worker-src 'self' blob:; style-src 'self'; "
                "img-src 'self' data:; frame-ancestors 'none'");
        for (const auto& [name, value] : response.headers) reply->set(name, value);
        reply->body() = response.body;
        reply->prepare_payload();
        if (head) reply->body().clear();
        reply->keep_alive(keepAlive_);
        stream_.expires_after(engine_.options.writeTimeout);
        http::async_write(stream_, *reply, [self = shared_from_this(), reply](beast::error_code error, std::size_t) {
            if (error || !self->keepAlive_) return self->close();
            self->readHead();
        });
    }

    void close() {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream_.close();
    }

    beast::tcp_stream stream_;
    HttpServer::Engine& engine_;
    beast::flat_buffer buffer_{8192};
    std::optional<http::request_parser<http::string_body>> parser_;
    bool keepAlive_ = true;
};

}  // namespace

void HttpServer::Engine::accept() {
    acceptor.async_accept(asio::make_strand(io), [this](beast::error_code error, tcp::socket socket) {
        if (error == asio::error::operation_aborted || !acceptor.is_open()) return;
        if (!error) {
            if (open.load() >= options.connections) {
                beast::error_code ignored;
                socket.close(ignored);  // full: the sender may try again; nothing is held for it
            } else {
                std::make_shared<Session>(std::move(socket), *this)->start();
            }
        }
        accept();
    });
}

HttpServer::HttpServer(BoardService& service, HttpOptions options)
    : engine_(std::make_unique<Engine>(service, std::move(options))) {}

HttpServer::~HttpServer() {
    stop();
    engine_->answering.join();
    engine_->reading.join();
}

bool HttpServer::bind(std::string& problem) {
    Engine& engine = *engine_;
    beast::error_code error;
    const auto address = asio::ip::make_address(engine.options.host, error);
    if (error) {
        problem = engine.options.host + ": " + error.message();
        return false;
    }
    const tcp::endpoint endpoint(address, static_cast<std::uint16_t>(engine.options.port));
    engine.acceptor.open(endpoint.protocol(), error);
    if (!error) engine.acceptor.set_option(asio::socket_base::reuse_address(true), error);
    if (!error) engine.acceptor.bind(endpoint, error);
    if (!error) engine.acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error) {
        problem = engine.options.host + ":" + std::to_string(engine.options.port) + ": " + error.message();
        return false;
    }
    port_ = engine.acceptor.local_endpoint().port();
    return true;
}

void HttpServer::run() {
    Engine& engine = *engine_;
    engine.accept();
    std::vector<std::thread> movers;
    for (int thread = 1; thread < std::max(engine.options.ioThreads, 1); ++thread)
        movers.emplace_back([&engine] { engine.io.run(); });
    engine.io.run();
    for (std::thread& mover : movers) mover.join();
}

void HttpServer::stop() {
    Engine& engine = *engine_;
    asio::post(engine.io, [&engine] {
        beast::error_code ignored;
        engine.acceptor.close(ignored);
        engine.io.stop();
    });
}

}  // namespace yubisaki::server
