// SPDX-License-Identifier: MIT
// The window's message handling on the headless display, with arbitrary
// dropped text and dropped files of every kind, under the window's own
// message codes. After each input the window must still answer (no block),
// and its colour, remembered background and naming options must be what the
// input calls for; the file oracle reads the extended attribute directly.
//
// Input: byte 0 picks what the message holds (bit 0 text, bit 1 file) and its
// code (the rest); byte 1 the kind of file; byte 2 where the remaining bytes
// split into the dropped text and the file's stored attribute value (or its
// path, for kind 7).

#include "app/app_path.h"
#include "app/huemar_application.h"
#include "app/huemar_window.h"
#include "colour/colour_notation.h"
#include "colour/notation.h"
#include "fuzz/fuzz_scratch.h"
#include "platform/app/message.h"
#include "platform/headless/headless_display.h"
#include "platform/interface/check_box.h"
#include "platform/interface/view.h"
#include "platform/storage/entry.h"
#include "store/settings.h"
#include "tests/support/app_runner.h"
#include "tests/support/test_process.h"

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr uint32 codes[] = {B_SIMPLE_DATA,   MSG_COLOUR_PICKED, MSG_HEX_OPTION, MSG_DEZ_OPTION,
                            MSG_NAME_OPTION, MSG_SAVE,          B_PASTE};

struct Running {
    std::unique_ptr<AppRunner> runner;
    std::string dir;
};

void must(bool ok) {
    if (!ok)
        __builtin_trap();
}

void write_raw(const std::string& path, const std::string& value) {
    must(lsetxattr(path.c_str(), "user.RGBCOLOR", value.data(), value.size(), 0) == 0);
}

Running& running() {
    static Running* r = [] {
        start_test_process();
        auto* run = new Running;
        run->dir = fuzz_home().root().string();
        for (const char* sub : {"files", "files/sub"})
            fs::create_directories(run->dir + "/" + sub);

        const std::string files = run->dir + "/files/";
        std::ofstream(files + "node.rgb") << "#";
        std::ofstream(files + "plain") << "FFFFFF";
        std::ofstream(files + "colour.rgb") << "#010203";
        write_raw(files + "colour.rgb", std::string("RGBC\x01\x02\x03\x04", 8));
        must(mkfifo((files + "fifo").c_str(), 0600) == 0);
        must(symlink((files + "nowhere").c_str(), (files + "dangling").c_str()) == 0);
        must(symlink((files + "colour.rgb").c_str(), (files + "link").c_str()) == 0);

        run->runner = std::make_unique<AppRunner>(AppRunner::Console::keep);
        must(run->runner->started());
        HuemarWindow* window = run->runner->window();
        must(window->Lock());
        path2app = run->dir + "/app/";
        window->Unlock();
        // Registered after the display came up, so it runs before the
        // display is torn down.
        std::atexit([] { running().runner->close(); });
        return run;
    }();
    return *r;
}

std::string file_for(std::uint8_t kind, const std::string& value, const std::string& dir) {
    const std::string files = dir + "/files/";
    switch (kind % 8) {
    case 0:
        write_raw(files + "node.rgb", value);
        return files + "node.rgb";
    case 1:
        return files + "plain";
    case 2:
        write_raw(files + "sub", value);
        return files + "sub";
    case 3:
        return files + "fifo";
    case 4:
        return files + "dangling";
    case 5:
        return files + "link";
    case 6:
        return "/dev/zero";
    default:
        return value;
    }
}

// What the dropped file gives, read straight from the attribute of the file
// a link names, else from content that is exactly "#RRGGBB" and at most one
// line end.
bool colour_of(const std::string& path, rgb_color* out) {
    std::uint8_t value[65536 + 8];
    const ssize_t n = getxattr(path.c_str(), "user.RGBCOLOR", value, sizeof value);
    if (n >= 8 && std::memcmp(value, "RGBC", 4) == 0) {
        std::memcpy(out, value + 4, 4);
        return true;
    }
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 7 ||
        info.st_size > 8)
        return false;
    std::ifstream in(path, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (content.size() == 8 && content[7] == '\n')
        content.pop_back();
    if (content.size() != 7 || content[0] != '#' ||
        content.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
        return false;
    txt2col(content.substr(1), out);
    return true;
}

// The short text the handler takes: six bytes, seven after a '#', up to a NUL.
std::string short_text(const std::string& dropped) {
    const std::size_t wanted = !dropped.empty() && dropped[0] == '#' ? 7 : 6;
    std::string text = dropped.substr(0, wanted);
    return text.substr(0, text.find('\0'));
}

struct Seen {
    rgb_color current;
    rgb_color remembered;
    bool hex;
    bool dez;
};

Seen seen(HuemarWindow* window) {
    Seen s{};
    must(window->Lock());
    s.current = window->CurrentColor();
    s.remembered = backcolor;
    BView* panel = window->ChildAt(0);
    s.hex = static_cast<BCheckBox*>(panel->ChildAt(5))->Value() == B_CONTROL_ON;
    s.dez = static_cast<BCheckBox*>(panel->ChildAt(6))->Value() == B_CONTROL_ON;
    window->Unlock();
    return s;
}

} // namespace

// fontconfig keeps font patterns it caches beyond their last use; they are
// not ours to free.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

// The application starts before the first input, so that what it keeps for
// its whole life is not taken for a leak of that input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    (void)running();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3)
        return 0;
    Running& run = running();
    HuemarWindow* window = run.runner->window();

    const bool has_text = (data[0] & 1) != 0;
    const bool has_file = (data[0] & 2) != 0;
    const uint32 code = codes[(data[0] >> 2) % std::size(codes)];
    const std::string rest(reinterpret_cast<const char*>(data + 3), size - 3);
    const std::size_t split = rest.size() * data[2] / 255;
    const std::string text = rest.substr(0, split);
    const std::string value = rest.substr(split);
    // Values the file system will not hold are not what this tests.
    if (has_file && data[1] % 8 <= 2 && data[1] % 8 != 1 && value.size() > 3000)
        return 0;
    const std::string path = has_file ? file_for(data[1], value, run.dir) : std::string();

    const Seen before = seen(window);
    Seen want = before;
    if (has_text) {
        // Dropped text is read as hex; a pasted colour notation as its hex text.
        txt2col(short_text(code == B_PASTE ? notation_as_hex_text(text).value_or(text) : text),
                &want.current);
    }
    rgb_color from_file{};
    if (has_file && colour_of(path.c_str(), &from_file)) {
        want.current = from_file;
        want.remembered = from_file;
    }
    if (code == MSG_HEX_OPTION)
        want = Seen{want.current, want.remembered, true, false};
    if (code == MSG_DEZ_OPTION)
        want = Seen{want.current, want.remembered, false, true};

    if (code == B_SIMPLE_DATA && has_text && !has_file) {
        headless_display().drop_text(text);
    } else if (code == B_SIMPLE_DATA && has_file && !has_text) {
        headless_display().drop_files({path});
    } else {
        BMessage message(code);
        if (has_text)
            message.AddData("text/plain", B_MIME_TYPE, text.data(),
                            static_cast<ssize_t>(text.size()));
        if (has_file) {
            const entry_ref ref(path);
            message.AddRef("refs", &ref);
        }
        must(window->PostMessage(&message) == B_OK);
    }
    // A window that stops answering is a fault as much as a crash.
    must(headless_display().settle(std::chrono::seconds(5)));

    const Seen now = seen(window);
    must(now.hex != now.dez);
    must(now.hex == want.hex && now.dez == want.dez);
    must(now.remembered == want.remembered);
    if (code != MSG_COLOUR_PICKED)
        must(now.current == want.current);
    if (code == MSG_SAVE) {
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(run.dir + "/app", ignored))
            fs::remove(entry.path(), ignored);
    }
    return 0;
}
