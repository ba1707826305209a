// http_curl.cpp: the world board's HTTP through libcurl, with its own timeouts and TLS (Linux).
#include "shell/world/http_exchange.h"

#include <curl/curl.h>

#include <mutex>

#include "core/localized.h"

namespace yubisaki::world {

HttpAnswer httpExchange(const std::string& method, const std::string& url, const std::string& body, HttpTimes times) {
    static std::once_flag started;
    std::call_once(started, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    HttpAnswer answer;
    CURL* curl = curl_easy_init();
    if (!curl) return {0, "", localized("libcurl を始められません")};
    struct Received {
        std::string text;
        bool over = false;
    } received;
    const auto collect = +[](char* data, size_t size, size_t count, void* into) -> size_t {
        auto& got = *static_cast<Received*>(into);
        if (got.text.size() + size * count > answerLimit) {
            got.over = true;
            return 0;
        }
        got.text.append(data, size * count);
        return size * count;
    };
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Content-Type: application/json");
    headers = curl_slist_append(headers, "Accept: application/json");
    headers = curl_slist_append(headers, "Expect:");
    headers = curl_slist_append(headers, acceptLanguageHeader().c_str());
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    if (!body.empty() || method == "POST" || method == "PUT" || method == "DELETE") {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(times.connect.count()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(times.whole.count()));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "yubisaki");
    const CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        answer.status = static_cast<int>(status);
        answer.body = std::move(received.text);
    } else if (received.over) {
        answer.problem = localized(answerTooLarge);
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        answer.problem = localized(timedOut);
    } else {
        answer.problem = curl_easy_strerror(code);
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return answer;
}

}  // namespace yubisaki::world
