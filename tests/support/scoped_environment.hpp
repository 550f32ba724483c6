#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mg::testing {

// Sets (or, with no value, removes) an environment variable of this process. UTF-8 text.
void set_environment_variable(const std::string& name, const std::optional<std::string>& value);
std::optional<std::string> environment_value(const std::string& name);

// Sets environment variables for the life of a test and puts the old values back.
class ScopedEnvironment {
  public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            set_environment_variable(it->first, it->second);
        }
    }
    void set(const std::string& name, const std::string& value) {
        saved_.emplace_back(name, environment_value(name));
        set_environment_variable(name, value);
    }
    void unset(const std::string& name) {
        saved_.emplace_back(name, environment_value(name));
        set_environment_variable(name, std::nullopt);
    }

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace mg::testing
