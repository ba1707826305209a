// http_winhttp.cpp: the world board's HTTP through WinHTTP, with the system's own TLS, certificates and
// proxy setting (Windows). WinHTTP's timeouts count per step, so each step is given what is left of the
// whole exchange's time: a server that trickles its answer is given up on as one that never answers.
#include "shell/world/http_exchange.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/localized.h"
#include "core/paths.h"
#include "core/wide_text.h"
#include "core/windows_api.h"

#include <winhttp.h>

namespace yubisaki::world {

namespace {

using Clock = std::chrono::steady_clock;

// A WinHTTP handle, closed when it goes.
class Handle {
public:
    explicit Handle(HINTERNET handle) : handle_(handle) {}
    ~Handle() {
        if (handle_) WinHttpCloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HINTERNET get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    HINTERNET handle_;
};

// The common causes in the program's words; WinHTTP's own text of its error after them, where it has one.
std::string cause(DWORD code) {
    switch (code) {
        case ERROR_WINHTTP_CANNOT_CONNECT:
            return localized("接続できません");
        case ERROR_WINHTTP_NAME_NOT_RESOLVED:
            return localized("サーバーの名前が見つかりません");
        case ERROR_WINHTTP_CONNECTION_ERROR:
            return localized("接続が切れました");
        case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
            return localized("サーバーの答えを読めません");
        case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
            return localized("安全な接続を作れません");
        case ERROR_WINHTTP_SECURE_FAILURE:
        case ERROR_WINHTTP_SECURE_INVALID_CA:
        case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
        case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
        case ERROR_WINHTTP_SECURE_CERT_REVOKED:
        case ERROR_WINHTTP_SECURE_INVALID_CERT:
            return localized("サーバーの証明書を確かめられません");
        case ERROR_WINHTTP_INVALID_URL:
        case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
            return localized("アドレスが正しくありません");
        default:
            return localized("通信できません");
    }
}

// Why a step failed: a timeout, else the cause, with the system's text and the error's number.
std::string failure(DWORD code) {
    // A read that runs out of time may come back as the socket's own timeout (Wine's WinHTTP).
    if (code == ERROR_WINHTTP_TIMEOUT || code == WSAETIMEDOUT || code == ERROR_TIMEOUT) return localized(timedOut);
    wchar_t* buffer = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_FROM_SYSTEM |
                           FORMAT_MESSAGE_IGNORE_INSERTS,
                       GetModuleHandleW(L"winhttp.dll"), code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length > 0 && buffer ? std::wstring(buffer, length) : std::wstring();
    if (buffer) LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
    const std::string number = localized("エラー ") + std::to_string(code);
    const std::string systemText =
        text.empty() ? "" : utf8FromPath(std::filesystem::path(text)) + localized("world", "、");
    return cause(code) + localized("world", "（") + systemText + number + localized("world", "）");
}

// The time left of the exchange, for the next step.
class Deadline {
public:
    explicit Deadline(HttpTimes times) : times_(times), end_(Clock::now() + times.whole) {}
    bool passed() const { return Clock::now() >= end_; }
    // Every timeout of the request set to what is left (the connection's to at most its own bound).
    bool bound(HINTERNET request) const {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end_ - Clock::now()).count();
        const int whole = static_cast<int>(std::clamp<long long>(left, 1, 0x7fffffff));
        const int connect = std::min(whole, static_cast<int>(times_.connect.count()));
        DWORD response = static_cast<DWORD>(whole);
        return WinHttpSetTimeouts(request, whole, connect, whole, whole) &&
               WinHttpSetOption(request, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &response, sizeof response);
    }

private:
    HttpTimes times_;
    Clock::time_point end_;
};

// The parts of an address WinHTTP connects by.
struct Address {
    std::wstring host;
    std::wstring path;  // with its query
    INTERNET_PORT port = 0;
    bool secure = false;
};
std::optional<Address> addressOf(const std::wstring& url) {
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    parts.dwSchemeLength = static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts) || parts.dwHostNameLength == 0)
        return std::nullopt;
    Address address;
    address.host.assign(parts.lpszHostName, parts.dwHostNameLength);
    address.path.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
    address.path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (address.path.empty()) address.path = L"/";
    address.port = parts.nPort;
    address.secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
    return address;
}

}  // namespace

HttpAnswer httpExchange(const std::string& method, const std::string& url, const std::string& body, HttpTimes times) {
    const Deadline deadline(times);
    const std::wstring wideUrl = wideFromUtf8(url);
    const std::optional<Address> address = addressOf(wideUrl);
    if (!address) return {0, "", failure(GetLastError())};
    // The proxy as WinHTTP is set (netsh winhttp); TLS and its certificates as the system checks them.
    const Handle session(
        WinHttpOpen(L"yubisaki", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session) return {0, "", failure(GetLastError())};
    const Handle connection(WinHttpConnect(session.get(), address->host.c_str(), address->port, 0));
    if (!connection) return {0, "", failure(GetLastError())};
    const std::wstring verb = wideFromUtf8(method);
    const Handle request(WinHttpOpenRequest(connection.get(), verb.c_str(), address->path.c_str(), nullptr,
                                            WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                            address->secure ? WINHTTP_FLAG_SECURE : 0));
    if (!request) return {0, "", failure(GetLastError())};
    // A signed write goes to the address the player named, or nowhere.
    DWORD noRedirects = WINHTTP_DISABLE_REDIRECTS;
    if (!WinHttpSetOption(request.get(), WINHTTP_OPTION_DISABLE_FEATURE, &noRedirects, sizeof noRedirects))
        return {0, "", failure(GetLastError())};

    const auto step = [&](auto call) -> std::optional<std::string> {
        if (deadline.passed()) return localized(timedOut);
        if (!deadline.bound(request.get()) || !call()) return failure(GetLastError());
        return std::nullopt;
    };
    const std::wstring headers = L"Content-Type: application/json\r\nAccept: application/json\r\n" +
                                 wideFromUtf8(acceptLanguageHeader()) + L"\r\n";
    const DWORD size = static_cast<DWORD>(body.size());
    if (auto problem = step([&] {
            return WinHttpSendRequest(request.get(), headers.c_str(), static_cast<DWORD>(-1),
                                      body.empty() ? WINHTTP_NO_REQUEST_DATA : const_cast<char*>(body.data()), size,
                                      size, 0);
        }))
        return {0, "", *problem};
    if (auto problem = step([&] { return WinHttpReceiveResponse(request.get(), nullptr); })) return {0, "", *problem};
    DWORD status = 0;
    DWORD statusSize = sizeof status;
    if (!WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &statusSize, WINHTTP_NO_HEADER_INDEX))
        return {0, "", failure(GetLastError())};

    std::string received;
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        DWORD available = 0;
        if (auto problem = step([&] { return WinHttpQueryDataAvailable(request.get(), &available); }))
            return {0, "", *problem};
        if (available == 0) break;
        if (received.size() + available > answerLimit) return {0, "", localized(answerTooLarge)};
        DWORD got = 0;
        const DWORD wanted = std::min<DWORD>(available, static_cast<DWORD>(buffer.size()));
        if (auto problem = step([&] { return WinHttpReadData(request.get(), buffer.data(), wanted, &got); }))
            return {0, "", *problem};
        if (got == 0) break;
        received.append(buffer.data(), got);
    }
    return {static_cast<int>(status), std::move(received), ""};
}

}  // namespace yubisaki::world
