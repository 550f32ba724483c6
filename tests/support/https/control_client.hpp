// A minimal verified HTTPS client (libcurl) for the test server's control
// API. Internal to this folder.
#pragma once

#include <string>

namespace mg::testing::detail {

struct ControlReply {
    long status = 0;
    std::string body;
};

// method is "GET" or "POST"; a POST sends body as application/json.
// Throws std::runtime_error on any transport or TLS failure.
ControlReply control_request(const std::string& url, const std::string& ca_file,
                             const std::string& method, const std::string& body = {});

}  // namespace mg::testing::detail
