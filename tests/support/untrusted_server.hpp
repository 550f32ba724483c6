#pragma once

#include "https_test_server.hpp"

#include <string>

namespace mg::testing {

// Why a test of refusing an untrusted server cannot run here, "" when it can. Found by trying:
// a client given no CA file reaches `server`. Wine's Schannel accepts any certificate then,
// which Windows never does; on a real system the answer is always "" so such a fault fails the
// test instead of skipping it.
std::string untrusted_server_check_unavailable(HttpsTestServer& server);

}  // namespace mg::testing
