/*
 * Holds the expected window calls and starts one HTTPS server for a whole suite. Before each test
 * SetUp resets that server and points the settings at it.
 */
#include "release_host_fixture.hpp"

namespace mg::testing {

const std::vector<std::string> full_progress = {
    "open",
    "progress 41 Chargement 41.0%",
    "progress 82 Chargement 81.9%",
    "progress 100 Chargement 100.0%",
    "close",
};

const std::vector<std::string> unchecked_progress = {
    "open",
    "progress 41 Chargement 41.0%",
    "progress 82 Chargement 81.9%",
    "progress 100 Chargement 100.0%",
    "unchecked the release API does not know this tag",
    "close",
};

HttpsTestServer* ReleaseHostTest::server_ = nullptr;

void ReleaseHostTest::SetUpTestSuite() {
    server_ = new HttpsTestServer();
}

void ReleaseHostTest::TearDownTestSuite() {
    delete server_;
    // The pointer is shared by every suite built on this fixture, so the next one starts from
    // null.
    server_ = nullptr;
}

void ReleaseHostTest::SetUp() {
    server_->reset();
    // The client has to trust the test server's own certificate authority.
    settings_.ca_bundle = server_->ca_file();
    settings_.archive_base_url = server_->url(repository_path_);
    settings_.release_api_url = server_->url("/api/repos" + repository_path_);
}

}  // namespace mg::testing
