/*
 * Checks how the launcher finds the drive folder, the computer's name and the login name. Where a
 * result depends on environment variables, scoped objects set them for one block and put them back
 * in reverse order. Results are compared with fixed text or with what the system itself reports.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/program_run.hpp"
#include "platform/user_environment.hpp"

namespace mg {
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        // The old value is copied into a string first, since setenv may overwrite or free the
        // storage getenv points into.
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedVariable() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

  private:
    // Only the pointer is kept, so the name must outlive the object; the string literals used here
    // do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(SystemDrive, PrefersANonEmptySystemDriveThenTheWinePrefixThenHome) {
    {
        ScopedVariable drive("SystemDrive", "/games/c");
        ScopedVariable prefix("WINEPREFIX", "/wine/prefix");
        EXPECT_EQ(system_drive().drive, "/games/c");
    }
    {
        ScopedVariable drive("SystemDrive", nullptr);
        ScopedVariable prefix("WINEPREFIX", "/wine/prefix");
        EXPECT_EQ(system_drive().drive, "/wine/prefix/drive_c");
    }
    {
        ScopedVariable drive("SystemDrive", nullptr);
        ScopedVariable prefix("WINEPREFIX", nullptr);
        ScopedVariable home("HOME", "/home/moss");
        EXPECT_EQ(system_drive().drive, "/home/moss/.wine/drive_c");
    }
    {
        // Set but empty counts as unset, not as the root of the file system.
        ScopedVariable drive("SystemDrive", "");
        ScopedVariable prefix("WINEPREFIX", "/wine/prefix");
        EXPECT_EQ(system_drive().drive, "/wine/prefix/drive_c");
    }
}

TEST(MachineName, IsTheNameTheSystemGivesThisComputer) {
    const auto uname = run_program("uname", {"-n"});
    ASSERT_EQ(uname.exit_code, 0);
    // uname ends its output with a newline, which machine_name() does not return.
    EXPECT_EQ(machine_name() + "\n", uname.output);
}

TEST(LoginName, IsTheEffectiveUsersName) {
    // A USER that differs from the account shows that the name comes from the effective user id
    // and not from this variable.
    ScopedVariable user("USER", "someone-else");
    const passwd* entry = ::getpwuid(::geteuid());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(login_name(), entry->pw_name);
}

}  // namespace
}  // namespace mg
