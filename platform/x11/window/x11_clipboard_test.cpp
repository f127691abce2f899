// SPDX-License-Identifier: MIT
// The clipboards on a real X server ($DISPLAY, a private Xvfb from the test
// runner), read and written by xclip as another program would; and drags
// out of a window, over and over.

#include "platform/app/clipboard.h"
#include "platform/app/display_registry.h"
#include "platform/x11/dnd/x11_drag_out.h"
#include "platform/x11/keyboard/x11_keyboard.h"
#include "platform/x11/window/x11_registration.h"
#include "tests/support/gtest_run.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <malloc.h>
#include <string>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

// What a shell command printed; the commands are fixed strings of this test.
std::string output_of(const char* command) {
    std::string out;
    FILE* pipe = popen(command, "r");
    if (pipe == nullptr)
        return out;
    std::array<char, 256> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr)
        out += buffer.data();
    pclose(pipe);
    return out;
}

// xclip -i takes the selection in a child it forks, after the command has
// returned: wait (bounded) until someone owns it, so a read cannot race that.
bool wait_for_owner(xcb_atom_t selection) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    bool owned = false;
    for (int tries = 0; !owned && !xcb_connection_has_error(c) && tries < 500; ++tries) {
        xcb_get_selection_owner_reply_t* reply =
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
        owned = reply != nullptr && reply->owner != XCB_NONE;
        std::free(reply);
        if (!owned)
            usleep(10 * 1000);
    }
    xcb_disconnect(c);
    return owned;
}

class X11Clipboard : public testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "no display";
        ASSERT_EQ(display_backend().init_status(), B_OK);
    }
};

TEST_F(X11Clipboard, WhatWeCommitOthersPasteAsTextOrColour) {
    BClipboard clipboard("system");
    ASSERT_TRUE(clipboard.Lock());
    clipboard.Clear();
    *clipboard.Data() = clipboard_message({"#3366FF", rgb_color{0x33, 0x66, 0xff, 0xff}});
    ASSERT_EQ(clipboard.Commit(), B_OK);
    clipboard.Unlock();

    EXPECT_EQ(output_of("xclip -o -selection clipboard"), "#3366FF");
    EXPECT_EQ(output_of("xclip -o -selection clipboard -t TARGETS | sort | tr '\\n' ' '"),
              "STRING TARGETS TIMESTAMP UTF8_STRING application/x-color text/plain ");
    // Four 16-bit channels in the server's byte order, as xclip passes them on.
    EXPECT_EQ(output_of("xclip -o -selection clipboard -t application/x-color | od -An -tx2 | "
                        "tr -s ' '"),
              " 3333 6666 ffff ffff\n");
    EXPECT_EQ(output_of("xclip -o -selection primary 2>&1; echo $?"),
              "Error: target STRING not available\n1\n")
        << "the primary selection was not taken";
}

TEST_F(X11Clipboard, WhatAnotherProgramHoldsIsRead) {
    ASSERT_EQ(std::system("printf '1A2B3C' | xclip -i -selection primary -l 1"), 0);
    ASSERT_TRUE(wait_for_owner(XCB_ATOM_PRIMARY));
    BClipboard primary("primary");
    ASSERT_TRUE(primary.Lock());
    EXPECT_EQ(clipboard_content(*primary.Data()), (ClipboardContent{"1A2B3C", std::nullopt}));
    primary.Unlock();

    // Once that program has gone, nobody holds it: empty, and at once.
    BClipboard again("primary");
    ASSERT_TRUE(again.Lock());
    EXPECT_TRUE(again.Data()->IsEmpty());
    again.Unlock();
}

// A drag that is started and dropped at once, on nothing, many times:
// every request whose reply is never read stays in the connection's queue
// for good, so the heap tells.
TEST_F(X11Clipboard, DragsOutLeaveNothingBehind) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(c), 0);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t override_redirect = 1;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 40, 40, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_OVERRIDE_REDIRECT,
                      &override_redirect);
    xcb_map_window(c, window);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    {
        XcbConnectionPort port(c);
        X11Keyboard keyboard(port);
        X11DragOut drag(port, Atoms::intern(port), screen->root, keyboard);
        const auto drag_once = [&] {
            if (!drag.start(window, SelectionData{"#3366FF", std::nullopt}, XCB_CURRENT_TIME))
                return false;
            xcb_button_release_event_t release{};
            release.response_type = XCB_BUTTON_RELEASE;
            release.detail = 1;
            release.event = window;
            release.root = screen->root;
            drag.handle_event(reinterpret_cast<const xcb_generic_event_t*>(&release));
            std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
            while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
                drag.handle_event(event);
                std::free(event);
            }
            return !drag.active();
        };
        for (int i = 0; i < 50; ++i)
            ASSERT_TRUE(drag_once()) << "warm-up drag " << i;
        const std::size_t before = mallinfo2().uordblks;
        for (int i = 0; i < 2000; ++i)
            ASSERT_TRUE(drag_once()) << "drag " << i;
        const std::size_t after = mallinfo2().uordblks;
        EXPECT_LT(after, before + 16 * 1024) << before << " bytes in use before";
    }
    xcb_disconnect(c);
}

} // namespace

// On the server the runner started, whatever else the machine has.
int main(int argc, char** argv) {
    set_display_drivers({x11_display_registration()});
    choose_display("x11");
    return run_all_tests(argc, argv);
}
