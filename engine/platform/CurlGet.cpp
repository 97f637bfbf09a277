// CurlGet.cpp: the libcurl options that make a GET safe against hostile or dead servers.
#include "engine/platform/CurlGet.h"

#include <curl/curl.h>

#include <algorithm>

namespace eng {
namespace {

// Redirects are followed, but not forever; only the web protocols, also after a redirect.
constexpr long kMaxRedirects = 3;
constexpr long kMaxConnectSeconds = 10;
const char kProtocols[] = "http,https";
const char kUserAgent[] = "drelvan/1";

// Shared by the two callbacks through a raw pointer, so it has to stay alive until
// curl_easy_perform returns.
struct Transfer {
    std::string body;
    std::size_t maxBodyBytes;
    bool overflow = false;
    const std::atomic<bool>* cancel;
};

// The subtraction cannot wrap, because a chunk is appended only after it fits and body.size()
// therefore stays at or below maxBodyBytes. With a bound of 100 and 90 bytes held, a chunk of 10
// is taken and a chunk of 11 sets overflow.
size_t onData(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    std::size_t bytes = size * count;
    if (bytes > transfer->maxBodyBytes - transfer->body.size()) {
        transfer->overflow = true;
        return 0;  // makes libcurl abort with a write error
    }
    transfer->body.append(data, bytes);
    return bytes;
}

// A nonzero return makes libcurl stop the transfer, which curlGet then reports as an ordinary
// failed result.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->cancel->load() ? 1 : 0;
}

// The option calls are variadic C; wrapping them keeps the casts in one place.
template <typename T>
void option(CURL* curl, CURLoption name, T value) {
    // libcurl reads numeric options as long from the variadic list, which is why callers pass 1L
    // and not 1. Taking T by value also turns arrays such as kProtocols into pointers.
    curl_easy_setopt(curl, name, value);
}

}  // namespace

HttpResponse curlGet(const std::string& url, const CurlLimits& limits, const std::atomic<bool>& cancel) {
    HttpResponse response;
    response.url = url;
    CURL* curl = curl_easy_init();
    if (!curl) {
        response.error = "cannot create a transfer";
        return response;
    }
    Transfer transfer{{}, limits.maxBodyBytes, false, &cancel};
    char errorText[CURL_ERROR_SIZE] = "";
    // libcurl takes a timeout of 0 as no limit, so anything below 1 becomes 1 second. A limit of
    // 15 gives 10 seconds to connect and 15 overall; a limit of 5 gives 5 for both.
    long timeout = std::max(1L, limits.timeoutSeconds);

    option(curl, CURLOPT_URL, url.c_str());
    option(curl, CURLOPT_HTTPGET, 1L);
    // Keeps libcurl from using signals for timeouts, which is unsuitable in a process with several
    // threads.
    option(curl, CURLOPT_NOSIGNAL, 1L);
    option(curl, CURLOPT_PROTOCOLS_STR, kProtocols);
    option(curl, CURLOPT_REDIR_PROTOCOLS_STR, kProtocols);
    option(curl, CURLOPT_FOLLOWLOCATION, 1L);
    option(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    option(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    option(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    option(curl, CURLOPT_CONNECTTIMEOUT, std::min(timeout, kMaxConnectSeconds));
    option(curl, CURLOPT_TIMEOUT, timeout);
    // Lets libcurl refuse early when the server announces too large a size; onData still counts
    // the bytes that really arrive.
    option(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
    option(curl, CURLOPT_USERAGENT, kUserAgent);
    option(curl, CURLOPT_ERRORBUFFER, errorText);
    option(curl, CURLOPT_WRITEFUNCTION, &onData);
    option(curl, CURLOPT_WRITEDATA, &transfer);
    // Progress calls are off by default, and without them `cancel` would not be looked at.
    option(curl, CURLOPT_NOPROGRESS, 0L);
    option(curl, CURLOPT_XFERINFOFUNCTION, &onProgress);
    option(curl, CURLOPT_XFERINFODATA, &transfer);

    CURLcode result = curl_easy_perform(curl);
    // Must come before the cleanup, which frees the handle.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.statusCode);
    curl_easy_cleanup(curl);

    // Tested first, because an overflow also surfaces as a generic write error that would hide the
    // real cause.
    if (transfer.overflow || result == CURLE_FILESIZE_EXCEEDED) {
        response.error = "body larger than " + std::to_string(limits.maxBodyBytes) + " bytes";
    } else if (result != CURLE_OK) {
        response.error = errorText[0] ? errorText : curl_easy_strerror(result);
    } else if (response.statusCode < 200 || response.statusCode > 299) {
        response.body = std::move(transfer.body);
        response.error = "HTTP status " + std::to_string(response.statusCode);
    } else {
        response.body = std::move(transfer.body);
        response.succeed = true;
    }
    return response;
}

}  // namespace eng
