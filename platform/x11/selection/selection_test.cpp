// SPDX-License-Identifier: MIT
#include "platform/x11/port/xcb_port_fake.h"
#include "platform/x11/selection/selection_notify.h"
#include "platform/x11/selection/selection_owner.h"
#include "platform/x11/selection/selection_requester.h"

#include <gtest/gtest.h>

namespace {

constexpr xcb_window_t root = 0x100;

// Our owner serves our requester, the fake playing the server between them.
class SelectionTest : public ::testing::Test {
protected:
    // Requests of 2 KiB: the owner sends chunks of 1 KiB.
    FakeXcbPort port = [] {
        FakeXcbPort small;
        small.max_request_bytes = 2048;
        return small;
    }();
    const Atoms atoms = Atoms::intern(port);
    SelectionOwner owner{port, atoms, root};
    std::vector<SelectionResult> results;
    SelectionRequester requester{port, atoms, root,
                                 [this](SelectionResult r) { results.push_back(std::move(r)); }};

    // Hands every queued event to both, as the display does, until none is
    // left; returns how many there were.
    int pump() {
        int count = 0;
        while (const std::optional<xcb_generic_event_t> event = port.next_event()) {
            ++count;
            if (!owner.handle_event(&*event))
                requester.handle_event(&*event);
        }
        return count;
    }
};

TEST_F(SelectionTest, APasteGetsTheTextAndColourOurClipboardHolds) {
    ASSERT_TRUE(owner.own(SelectionName::clipboard,
                          SelectionData{"#3366FF", ColourChannels{0x3333, 0x6666, 0xffff, 0xffff}},
                          10));
    requester.request(SelectionName::clipboard, 11);
    pump();
    ASSERT_EQ(results.size(), 1U);
    EXPECT_EQ(results[0].status, TransferStatus::received);
    ASSERT_TRUE(results[0].content.colour);
    EXPECT_EQ(results[0].content.colour->green, 0x6666);
}

TEST_F(SelectionTest, TextLargerThanARequestGoesInIncrChunksToItsEnd) {
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += char('a' + i % 26);
    ASSERT_TRUE(owner.own(SelectionName::clipboard, SelectionData{text, std::nullopt}, 10));
    requester.request(SelectionName::clipboard, 11);
    pump();
    ASSERT_EQ(results.size(), 1U);
    EXPECT_EQ(results[0].status, TransferStatus::received);
    ASSERT_EQ(results[0].content.texts.size(), 1U);
    EXPECT_EQ(results[0].content.texts[0], text.substr(0, kept_text_bytes));
    std::size_t chunks = 0;
    for (const FakeXcbPort::Request& r : port.calls(FakeXcbPort::Call::change_property))
        chunks += r.type == port.atom("UTF8_STRING") ? 1 : 0;
    EXPECT_EQ(chunks, 20 + 1) << "every chunk and the empty one that ends it";
    EXPECT_FALSE(owner.next_deadline()) << "over on the owner's side too";
}

// Another program holding CLIPBOARD as UTF8_STRING, its TARGETS led by
// `others` atoms of types we do not take: a text larger than `chunk` goes
// as INCR in chunks of that size, each written once the requester has
// deleted the one before, and the empty one last.
class ForeignOwner {
public:
    static constexpr xcb_window_t window = 0x777;

    ForeignOwner(FakeXcbPort& port, const Atoms& atoms, std::string text, std::size_t chunk,
                 std::size_t others)
        : port_(port), atoms_(atoms), text_(std::move(text)), chunk_(chunk), others_(others) {
        port_.owners[atoms_[Atom::clipboard]] = window;
    }

    // Whether every chunk, the empty one too, was written and deleted.
    bool ended() const { return ended_; }

    void handle(const xcb_generic_event_t& event) {
        if ((event.response_type & 0x7F) == XCB_SELECTION_REQUEST) {
            const auto& request = reinterpret_cast<const xcb_selection_request_event_t&>(event);
            if (request.owner == window)
                answer(request);
            return;
        }
        const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        if ((event.response_type & 0x7F) != XCB_PROPERTY_NOTIFY ||
            notify.state != XCB_PROPERTY_DELETE || notify.window != requestor_ ||
            notify.atom != property_ || ended_)
            return;
        if (finishing_) {
            ended_ = true;
            return;
        }
        const std::size_t size = std::min(chunk_, text_.size() - sent_);
        write(requestor_, property_, atoms_[Atom::utf8_string], 8, size, text_.data() + sent_);
        sent_ += size;
        finishing_ = size == 0;
    }

private:
    void answer(const xcb_selection_request_event_t& request) {
        const xcb_atom_t utf8 = atoms_[Atom::utf8_string];
        if (request.target == atoms_[Atom::targets]) {
            std::vector<xcb_atom_t> offered(others_, 0x7000);
            for (std::size_t i = 0; i < others_; ++i)
                offered[i] += static_cast<xcb_atom_t>(i);
            offered.push_back(atoms_[Atom::targets]);
            offered.push_back(utf8);
            write(request.requestor, request.property, XCB_ATOM_ATOM, 32, offered.size(),
                  offered.data());
        } else if (text_.size() <= chunk_) {
            write(request.requestor, request.property, utf8, 8, text_.size(), text_.data());
        } else {
            const auto announced = static_cast<std::uint32_t>(text_.size());
            write(request.requestor, request.property, atoms_[Atom::incr], 32, 1, &announced);
            requestor_ = request.requestor;
            property_ = request.property;
        }
        send_selection_notify(port_, request, request.property);
    }

    void write(xcb_window_t to, xcb_atom_t property, xcb_atom_t type, std::uint8_t format,
               std::size_t count, const void* data) {
        port_.change_property(XCB_PROP_MODE_REPLACE, to, property, type, format,
                              static_cast<std::uint32_t>(count), data);
    }

    FakeXcbPort& port_;
    const Atoms& atoms_;
    std::string text_;
    std::size_t chunk_;
    std::size_t others_;
    xcb_window_t requestor_ = XCB_WINDOW_NONE;
    xcb_atom_t property_ = XCB_ATOM_NONE;
    std::size_t sent_ = 0;
    bool finishing_ = false;
    bool ended_ = false;
};

// What a paste of `text` from another program brings, with the owner's
// state after it and the most bytes of a property read at once.
struct ForeignPaste {
    std::vector<SelectionResult> results;
    bool owner_ended = false;
    std::size_t largest_read = 0;
    std::size_t reads = 0; // GetProperty requests
};

ForeignPaste paste_from_another_program(const std::string& text, std::size_t chunk,
                                        std::size_t others = 0) {
    FakeXcbPort port;
    const Atoms atoms = Atoms::intern(port);
    ForeignOwner owner(port, atoms, text, chunk, others);
    ForeignPaste paste;
    SelectionRequester requester(port, atoms, root,
                                 [&](SelectionResult r) { paste.results.push_back(std::move(r)); });
    requester.request(SelectionName::clipboard, 11);
    while (const std::optional<xcb_generic_event_t> event = port.next_event()) {
        owner.handle(*event);
        requester.handle_event(&*event);
    }
    paste.owner_ended = owner.ended();
    paste.largest_read = port.largest_property_read;
    paste.reads = port.calls(FakeXcbPort::Call::get_property).size();
    return paste;
}

// However large the text and its chunks, a paste holds no more than a piece
// of it at once and brings what a paste of its start would; a transfer
// within the bound is still taken to its end, every chunk deleted for the
// owner, and one beyond it is refused.
TEST(ForeignSelection, ALargePasteIsReadInPiecesAndGivesWhatItsStartWould) {
    const std::string line = "#AA5500 and a long text after it, as a pasted document would have\n";
    const auto text_of = [&](std::size_t size) {
        std::string text;
        while (text.size() < size)
            text += line;
        text.resize(size);
        return text;
    };
    const ForeignPaste start = paste_from_another_program(text_of(1024), 1024);
    ASSERT_EQ(start.results.size(), 1U);
    ASSERT_EQ(start.results[0].status, TransferStatus::received);
    ASSERT_EQ(start.results[0].content.texts.size(), 1U);
    EXPECT_EQ(start.results[0].content.texts[0].substr(0, 8), "#AA5500 ");

    constexpr std::size_t piece = 64 * 1024;
    struct Case {
        const char* name;
        std::size_t size;
        std::size_t chunk;
        TransferStatus status;
        std::size_t others = 0; // atoms in TARGETS before ours
    };
    const Case cases[] = {
        {"one property", 1'000'000, 1'000'000, TransferStatus::received},
        {"after a TARGETS list of 200,000 types", 1'000'000, 1'000'000, TransferStatus::received,
         200'000},
        {"INCR, chunks of a few pieces", 1'000'000, 4 * piece + 12, TransferStatus::received},
        {"INCR, the bound exactly", max_transfer_bytes, max_transfer_bytes - 1,
         TransferStatus::received},
        {"INCR, a byte over the bound", max_transfer_bytes + 1, 300'001, TransferStatus::too_large},
        {"INCR, 4 MB in chunks of 1 MiB less a byte", 4'000'000, max_transfer_bytes - 1,
         TransferStatus::too_large},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ForeignPaste paste = paste_from_another_program(text_of(c.size), c.chunk, c.others);
        ASSERT_EQ(paste.results.size(), 1U);
        EXPECT_EQ(paste.results[0].status, c.status);
        EXPECT_LE(paste.largest_read, piece);
        // TARGETS a piece at a time, the reply, then two reads a chunk once
        // the start is in: the rest of each is only measured, never read.
        EXPECT_LE(paste.reads, 2 + c.others * 4 / piece + 2 * (c.size / c.chunk + 2));
        if (c.status == TransferStatus::received) {
            EXPECT_EQ(paste.results[0].content, start.results[0].content);
            EXPECT_EQ(paste.owner_ended, c.chunk < c.size) << "every chunk deleted";
        } else {
            EXPECT_TRUE(paste.results[0].content.empty());
        }
    }
}

TEST_F(SelectionTest, NoOwnerAndALostSelectionAreRefused) {
    requester.request(SelectionName::primary, 11);
    pump();
    ASSERT_EQ(results.size(), 1U);
    EXPECT_EQ(results[0].status, TransferStatus::refused);

    ASSERT_TRUE(owner.own(SelectionName::clipboard, SelectionData{"x", std::nullopt}, 10));
    port.owners[port.atom("CLIPBOARD")] = 0x777; // another program took it
    xcb_selection_clear_event_t clear{};
    clear.response_type = XCB_SELECTION_CLEAR;
    clear.owner = owner.window();
    clear.selection = port.atom("CLIPBOARD");
    EXPECT_TRUE(owner.handle_event(reinterpret_cast<const xcb_generic_event_t*>(&clear)));
    EXPECT_FALSE(owner.owns(SelectionName::clipboard));
}

} // namespace
