// What Wine does differently from Windows, found by trying at run time. Each answer is the
// reason a test skips, "" when the thing works; on a real system it is always "", so a fault
// there fails its test instead of skipping it.
#pragma once

#include <string>

#include "https_test_server.hpp"

namespace mg::testing {

// A client given no CA file must refuse `server`; Wine's Schannel accepts any certificate then.
std::string untrusted_server_check_unavailable(HttpsTestServer& server);

// A reply without a length ends when the server closes the TLS stream; Wine's Schannel reports
// that end as a receive failure. Adds a route named "/unframed-reply-probe" to `server`.
std::string unframed_reply_check_unavailable(HttpsTestServer& server);

// Failure traces name this program's functions; Wine's DbgHelp names none of a mingw program.
std::string function_names_check_unavailable();

// A program the launcher starts inherits its SystemDrive (the tests point the game at their own
// drive folder through it); Wine gives every new process the prefix's own.
std::string system_drive_inheritance_unavailable();

// A window hidden under Wine on a virtual display without a window manager keeps the program
// waiting for seconds (Wine waits for a manager to confirm it); Windows hides it at once.
std::string hidden_window_wait_unavailable();

}  // namespace mg::testing
