// SPDX-License-Identifier: MIT
#include "platform/storage/file_manager.h"
#include "platform/support/program_name.h"
#include "platform/support/scoped_env.h"
#include "tests/support/files.h"
#include "tests/support/scratch_home.h"
#include "tests/support/stdout_capture.h"

#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(FileUri, EscapesWhatAUriCannotHoldAndKeepsSlashes) {
    EXPECT_EQ(file_uri("/tmp/app/D8D8D8.rgb"), "file:///tmp/app/D8D8D8.rgb");
    EXPECT_EQ(file_uri("/a b/#%?;$(x)"), "file:///a%20b/%23%25%3F%3B%24%28x%29");
    EXPECT_EQ(file_uri("/Bilder/Farbe\xC3\xA4"), "file:///Bilder/Farbe%C3%A4");
}

FileManagerOutcome show(const std::string& folder, const std::string& file) {
    std::promise<FileManagerOutcome> outcome;
    show_in_file_manager(folder, file, [&](FileManagerOutcome o) { outcome.set_value(o); });
    return outcome.get_future().get();
}

// A session without a bus whose PATH holds only an xdg-open of the test's
// own, which notes what it sees in the file seen.
struct XdgOpenStandIn {
    XdgOpenStandIn()
        : bin(fs::path(dir.path()) / "bin"), seen(dir / "seen"),
          bus("DBUS_SESSION_BUS_ADDRESS", nullptr), runtime("XDG_RUNTIME_DIR", dir.path().c_str()),
          path("PATH", bin.c_str()) {
        fs::create_directories(bin);
    }
    // body: the shell script after its #! line.
    void run(const std::string& body) const {
        write_file(bin / "xdg-open", "#!/bin/sh\n" + body);
        fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    }
    ScratchDir dir;
    const fs::path bin;
    const std::string seen;
    const ScopedEnv bus;
    const ScopedEnv runtime;
    const ScopedEnv path;
};

// With no session bus the folder goes to xdg-open, made first, as one
// argument however it is spelled.
TEST(ShowInFileManager, WithoutASessionBusXdgOpenGetsTheFolder) {
    const XdgOpenStandIn xdg_open;
    const std::string& seen = xdg_open.seen;
    xdg_open.run("printf '%s|' \"$@\" > '" + seen + "'\n");

    const std::string folder = xdg_open.dir / "Pictures/Swatch well; $(x)";
    const FileManagerOutcome o = show(folder, folder + "/D8D8D8.rgb");
    EXPECT_EQ(o.route, FileManagerRoute::xdg_open) << o.reason;
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(read_file(seen), folder + "|");
}

// xdg-open may wait for the file manager it started until its window
// closes; the next request still shows the folder at once.
TEST(ShowInFileManager, AnXdgOpenThatStaysHoldsNoOtherRequestBack) {
    const XdgOpenStandIn xdg_open;
    const std::string& seen = xdg_open.seen;
    // The first stays for longer than a loaded machine takes to start the
    // second: a second start within that time was not held back.
    xdg_open.run("echo started >> '" + seen + "'\nexec /bin/sleep 6\n");
    const ScratchDir& dir = xdg_open.dir;

    FileManagerRequests requests;
    std::vector<std::future<FileManagerOutcome>> outcomes;
    for (const char* expected : {"started\n", "started\nstarted\n"}) {
        auto outcome = std::make_shared<std::promise<FileManagerOutcome>>();
        outcomes.push_back(outcome->get_future());
        requests.show(dir.path(), "",
                      [outcome](FileManagerOutcome o) { outcome->set_value(std::move(o)); });
        bool started = false;
        for (int i = 0; i < 500 && !started; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            started = read_file(seen) == expected;
        }
        EXPECT_TRUE(started) << "a request waited for the xdg-open before it";
    }
    for (auto& outcome : outcomes)
        EXPECT_EQ(outcome.get().route, FileManagerRoute::xdg_open);
}

TEST(ShowInFileManager, NoWayToShowItSaysWhy) {
    ScratchDir dir;
    const ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", nullptr);
    const ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path().c_str());
    const ScopedEnv path("PATH", dir.path().c_str());
    StdoutCapture console;
    const FileManagerOutcome o = show(dir.path(), "");
    EXPECT_EQ(o.route, FileManagerRoute::failed);
    EXPECT_NE(o.reason.find("xdg-open"), std::string::npos) << o.reason;
    EXPECT_EQ(console.finish(), std::string(program_name()) + ": cannot show '" + dir.path() +
                                    "' in a file manager: " + o.reason + "\n");
}

} // namespace
