// CurlGet.h: one blocking, bounded HTTP(S) GET on libcurl, for the HTTP client's workers.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>

#include "engine/platform/HttpClient.h"

namespace eng {

struct CurlLimits {
    std::size_t maxBodyBytes;
    long timeoutSeconds;
};

// Never throws; `cancel` turning true aborts the transfer soon after.
HttpResponse curlGet(const std::string& url, const CurlLimits& limits, const std::atomic<bool>& cancel);

}  // namespace eng
