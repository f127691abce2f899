// SPDX-License-Identifier: MIT
#include "platform/app/clipboard.h"
#include "platform/app/looper.h"
#include "platform/headless/headless_display.h"
#include "platform/storage/entry.h"

#include <condition_variable>
#include <cstring>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

// Stands in for a window: records what the display delivers.
class RecordingClient : public DisplayClient {
public:
    // Runs on the display's or a looper's thread while the test sits in wait_for, hence the lock
    // and the notification.
    void deliver(BMessage message) override {
        std::lock_guard guard(mutex);
        received.push_back(std::move(message));
        changed.notify_all();
    }
    // count is the total since the client was made, not since the last call: after wait_for(1),
    // the next message is awaited with wait_for(2). It gives up after five seconds and returns
    // false.
    bool wait_for(std::size_t count) {
        std::unique_lock guard(mutex);
        return changed.wait_for(guard, std::chrono::seconds(5),
                                [&] { return received.size() >= count; });
    }
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<BMessage> received;
};

// Takes one surface through its life: input while open, a frame read back, a present after
// closing, and finally a surface whose client has gone.
TEST(HeadlessDisplay, DeliversInputAsTheWindowMessagesAndDropsItWhenTheWindowIsGone) {
    HeadlessDisplay display;
    auto client = std::make_shared<RecordingClient>();
    const SurfaceId surface = display.open_surface({BPoint(10, 20), 4, 3, "Swatchwell"}, client);
    display.click(BPoint(1, 2));
    display.key(HeadlessKey::shift_tab);
    display.type_text("12");
    display.drop_files({"/a", "/b"});
    display.move_window(BPoint(50, 60));
    display.close_window();
    // Six calls make seven messages: the click makes two, and the other five make one each, as
    // both typed characters share a message and so do both dropped files.
    ASSERT_TRUE(client->wait_for(7));

    std::vector<uint32> codes;
    for (const BMessage& message : client->received)
        codes.push_back(message.what);
    EXPECT_EQ(codes, (std::vector<uint32>{B_MOUSE_DOWN, B_MOUSE_UP, B_KEY_DOWN, B_KEY_DOWN,
                                          B_SIMPLE_DATA, B_WINDOW_MOVED, B_QUIT_REQUESTED}));
    BPoint where;
    EXPECT_EQ(client->received[1].FindPoint("where", &where), B_OK);
    EXPECT_EQ(where, BPoint(1, 2));
    int32 modifiers = 0;
    client->received[2].FindInt32("modifiers", &modifiers);
    EXPECT_EQ(modifiers, B_SHIFT_KEY);
    // close_window only asks the window to quit, so the surface is still there and its title and
    // moved position can be read.
    EXPECT_EQ(display.title(), "Swatchwell");
    EXPECT_EQ(display.position(), BPoint(50, 60));

    // A frame is kept as presented; the callback always runs, also for a
    // surface that has closed, so a waiting window never hangs.
    auto frame = std::make_shared<DisplayFrame>();
    frame->width = 4;
    frame->height = 3;
    frame->pixels.assign(12, 0xff102030u);
    std::promise<void> shown;
    // The driver stores the frame before it runs the callback, so once the future is ready the
    // pixels can be read. The wait also keeps shown alive until the callback has used it.
    display.present(surface, frame, [&] { shown.set_value(); });
    shown.get_future().wait();
    EXPECT_EQ(display.pixel(3, 2), (rgb_color{0x10, 0x20, 0x30, 255}));
    // One past the right edge. Without the bounds check, index 0 * 4 + 4 would quietly read the
    // first pixel of the next row.
    EXPECT_EQ(display.pixel(4, 0), rgb_color{}) << "outside";

    display.close_surface(surface);
    std::promise<void> dropped;
    display.present(surface, frame, [&] { dropped.set_value(); });
    dropped.get_future().wait();
    EXPECT_FALSE(display.has_surface());

    client.reset(); // the window went: input for it is dropped, nothing crashes
    display.open_surface({BPoint(), 1, 1, "gone"}, std::weak_ptr<DisplayClient>());
    display.click(BPoint());
    // settle finds the surface, but no client answers its flush request, so it waits out the 50
    // milliseconds and returns false.
    EXPECT_FALSE(display.settle(std::chrono::milliseconds(50)));
}

TEST(HeadlessDisplay, DropsCarryTheirPointAndAColourComesAsItsOwnMessage) {
    HeadlessDisplay display;
    auto client = std::make_shared<RecordingClient>();
    display.open_surface({BPoint(), 4, 3, "Swatchwell"}, client);
    // Text that could be read as a colour still arrives as an ordinary text drop. Only drop_colour
    // makes the colour message.
    display.drop_text("FFAA33", BPoint(7, 8));
    display.drop_colour(rgb_color{1, 2, 3, 4}, BPoint(9, 10));
    ASSERT_TRUE(client->wait_for(2));

    const BMessage& text = client->received[0];
    BPoint where;
    EXPECT_EQ(text.what, B_SIMPLE_DATA);
    EXPECT_EQ(text.FindPoint("where", &where), B_OK);
    EXPECT_EQ(where, BPoint(7, 8));
    const BMessage& colour = client->received[1];
    EXPECT_EQ(colour.what, B_PASTE);
    const void* data = nullptr;
    ssize_t size = 0;
    ASSERT_EQ(colour.FindData("RGBColor", B_RGB_COLOR_TYPE, &data, &size), B_OK);
    ASSERT_EQ(size, 4);
    // The data is the four channels as bytes in the order red, green, blue, alpha, with nothing
    // around them.
    EXPECT_EQ(std::memcmp(data, "\x01\x02\x03\x04", 4), 0);
    EXPECT_FALSE(colour.HasData("text/plain", B_MIME_TYPE)) << "a colour drop is no text drop";
    EXPECT_EQ(colour.FindPoint("where", &where), B_OK);
    EXPECT_EQ(where, BPoint(9, 10));
}

TEST(Clipboard, CommittedDataIsWhatOthersReadAndLockReadsWhatTheyHold) {
    const ClipboardContent copied{"#FFAA33", rgb_color{255, 170, 51, 255}};
    int64 reads = 0;
    {
        BClipboard clipboard("system");
        EXPECT_EQ(clipboard.Data(), nullptr) << "not locked";
        ASSERT_TRUE(clipboard.Lock());
        // Locks are counted: the Unlock that follows undoes only this one, so Data() is still
        // available after it.
        ASSERT_TRUE(clipboard.Lock()); // nested
        clipboard.Unlock();
        ASSERT_NE(clipboard.Data(), nullptr);
        // Noted after Lock, which itself reads the clipboard. Any rise by the end of the test
        // would then come from Clear, Commit or Unlock.
        reads = headless_display().clipboard_reads();
        clipboard.Clear();
        const BMessage data = clipboard_message(copied);
        *clipboard.Data() = data;
        EXPECT_EQ(clipboard.Commit(), B_OK);
        clipboard.Unlock();
        // Committing needs the lock, and the last one has just been given up.
        EXPECT_EQ(clipboard.Commit(), B_NOT_ALLOWED);
    }
    // BClipboard works on the process's display, so the checks ask headless_display() and not a
    // local HeadlessDisplay as the tests above do.
    EXPECT_EQ(headless_display().clipboard(ClipboardName::clipboard), copied);
    EXPECT_TRUE(headless_display().clipboard(ClipboardName::primary).empty());
    EXPECT_EQ(headless_display().clipboard_reads(), reads)
        << "a copy waited for the clipboard's holder";

    // Another program selected text: the primary clipboard reads it.
    headless_display().set_clipboard(ClipboardName::primary, {"1A2B3C", std::nullopt});
    BClipboard primary("primary");
    ASSERT_TRUE(primary.Lock());
    // Only text was offered, so no colour may appear, neither from the text's look nor left over
    // from the other clipboard.
    EXPECT_EQ(clipboard_content(*primary.Data()), (ClipboardContent{"1A2B3C", std::nullopt}));
    EXPECT_FALSE(primary.Data()->HasData("RGBColor", B_RGB_COLOR_TYPE));
    primary.Unlock();
}

// Stands in for a window's loop: records what is posted to it.
class RecordingLooper : public BLooper {
public:
    // Hands on a copy, so the test can look at the message after the loop is done with it.
    void MessageReceived(BMessage* message) override { client->deliver(*message); }
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
};

TEST(Clipboard, APasteArrivesAsTheDropOfWhatIsHeldAndNeverAtALooperThatHasGone) {
    auto* looper = new RecordingLooper;
    // Held apart from the looper, because what was recorded is read here on the test's thread and
    // has to outlast it.
    const std::shared_ptr<RecordingClient> received = looper->client;
    looper->Run();
    const BMessenger messenger(looper);
    BClipboard clipboard("system");

    // A file manager's copied file, offered as text: a file drop.
    headless_display().set_clipboard(ClipboardName::clipboard, {"file:///tmp/a.rgb\r\n", {}});
    clipboard.PasteInto(messenger);
    // PasteInto does not wait for the paste. Without this wait, the clipboard could change before
    // the first read and both pastes would carry the second content.
    ASSERT_TRUE(received->wait_for(1));
    headless_display().set_clipboard(ClipboardName::clipboard, {"#FFAA33", rgb_color{1, 2, 3, 4}});
    clipboard.PasteInto(messenger);
    ASSERT_TRUE(received->wait_for(2));
    {
        // The looper is still running at this point, so the list is read under the client's lock.
        std::lock_guard guard(received->mutex);
        const BMessage& file = received->received[0];
        EXPECT_EQ(file.what, B_PASTE);
        entry_ref ref;
        ASSERT_EQ(file.FindRef("refs", &ref), B_OK);
        // The URI has become a plain path: the scheme and the line ending are gone.
        EXPECT_EQ(ref.path, "/tmp/a.rgb");
        EXPECT_FALSE(file.HasData("text/plain", B_MIME_TYPE));
        // A colour wins over the text beside it, as in a drop.
        const BMessage& colour = received->received[1];
        EXPECT_EQ(colour.what, B_PASTE);
        EXPECT_EQ(clipboard_content(colour), (ClipboardContent{"", rgb_color{1, 2, 3, 4}}));
    }

    looper->PostMessage(B_QUIT_REQUESTED);
    // PostMessage only queues the quit, so this spins until the messenger no longer finds its
    // looper.
    while (messenger.IsValid())
        std::this_thread::yield();
    join_ended_looper_threads();
    EXPECT_EQ(messenger.SendMessage(BMessage(B_PASTE)), B_NO_INIT);
    // The clipboard is still read although nobody is left to receive the paste, and the answer has
    // to be dropped without touching the old looper.
    clipboard.PasteInto(messenger);
    // Reads are answered in order: once this one is, the paste has been.
    ASSERT_TRUE(clipboard.Lock());
    EXPECT_NE(clipboard.Data(), nullptr);
    clipboard.Unlock();
}

TEST(HeadlessDisplay, BuildsDropsAsTheRealDisplayDoes) {
    HeadlessDisplay display;
    auto client = std::make_shared<RecordingClient>();
    display.open_surface({BPoint(), 4, 3, "drops"}, client);
    // A file manager that offers its files only as a URI list.
    display.drop_text("file:///tmp/one.rgb\r\nfile://localhost/tmp/two%20b.rgb\r\n");
    display.drop_text("#FFAA33");
    ASSERT_TRUE(client->wait_for(2));

    const BMessage& files = client->received[0];
    EXPECT_EQ(files.what, B_SIMPLE_DATA);
    std::vector<std::string> paths;
    entry_ref ref;
    for (int32 i = 0; files.FindRef("refs", i, &ref) == B_OK; ++i)
        paths.push_back(ref.path);
    // Both forms of file URI give a path: the localhost part is dropped and %20 becomes a space.
    EXPECT_EQ(paths, (std::vector<std::string>{"/tmp/one.rgb", "/tmp/two b.rgb"}));
    EXPECT_FALSE(files.HasData("text/plain", B_MIME_TYPE));

    const void* data = nullptr;
    ssize_t size = 0;
    ASSERT_EQ(client->received[1].FindData("text/plain", B_MIME_TYPE, &data, &size), B_OK);
    // Built from the pointer and the size, so a wrong length, such as a counted terminator, fails
    // the comparison too.
    EXPECT_EQ(std::string(static_cast<const char*>(data), static_cast<std::size_t>(size)),
              "#FFAA33");
}

} // namespace
