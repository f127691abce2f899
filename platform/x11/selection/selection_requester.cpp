// SPDX-License-Identifier: MIT
#include "platform/x11/selection/selection_requester.h"

#include "platform/support/uri_list.h"
#include "platform/x11/selection/drop_type_atom.h"

#include <algorithm>
#include <cstring>

// Runs queued reads one at a time, each as a chain of SelectionTransfer steps. start_front() asks
// for TARGETS, step_done() turns the answer into plan_, and ask_next_type() works through plan_
// until deliver() hands out the result and starts the next read. An empty asked_ marks the TARGETS
// step, a set one a data step. The read under way stays at the front of queue_ until deliver()
// removes it, so front() may be used while transfer_ is set.
SelectionRequester::SelectionRequester(XcbPort& port, const Atoms& atoms, xcb_window_t root,
                                       ResultHandler on_result)
    : port_(port), root_(root), on_result_(std::move(on_result)), atoms_(atoms),
      this_host_(this_host_name()) {}

SelectionRequester::~SelectionRequester() = default;

void SelectionRequester::request(SelectionName name, xcb_timestamp_t time) {
    // A restart reuses the front entry, so the old and the new request end in one result. With the
    // owner unchanged, the request goes on to the queue below as a read of its own.
    if (transfer_ && queue_.front().name == name && owner_of(name) != owner_) {
        queue_.front().time = time;
        start_front();
        return;
    }
    // A key held down repeats its paste faster than a slow owner answers:
    // one waiting request per selection is enough.
    const bool waiting = std::any_of(queue_.begin() + (transfer_ ? 1 : 0), queue_.end(),
                                     [&](const Pending& p) { return p.name == name; });
    // The read under way is left out of the search: while CLIPBOARD is being read, a second
    // request for it is queued and a third dropped, its time with it.
    if (waiting)
        return;
    queue_.push_back(Pending{name, time});
    if (!transfer_)
        start_next();
}

bool SelectionRequester::handle_event(const xcb_generic_event_t* event) {
    if (!transfer_ || !transfer_->handle_event(event))
        return false;
    if (transfer_->finished())
        step_done();
    return true;
}

std::optional<std::chrono::steady_clock::time_point> SelectionRequester::next_deadline() const {
    return deadline_of(transfer_);
}

// A step that timed out takes the same path as a finished one, so types left in plan_ are still
// asked for while until_ lies ahead.
void SelectionRequester::on_deadline(std::chrono::steady_clock::time_point now) {
    if (ended_by_deadline(transfer_, now))
        step_done();
}

xcb_window_t SelectionRequester::owner_of(SelectionName name) const {
    return port_.selection_owner(
        selection_atom(name, atoms_[Atom::clipboard], atoms_[Atom::xdnd_selection]));
}

void SelectionRequester::ask(xcb_atom_t target) {
    SelectionTransfer::Request request;
    request.selection =
        selection_atom(queue_.front().name, atoms_[Atom::clipboard], atoms_[Atom::xdnd_selection]);
    request.target = target;
    request.time = queue_.front().time;
    request.property = atoms_[Atom::selection_data];
    request.incr = atoms_[Atom::incr];
    request.until = until_;
    collector_.reset();
    if (asked_) {
        collector_.emplace(*asked_, this_host_);
        request.take = [this](std::string_view bytes) { return collector_->add(bytes); };
    } else {
        // Of the owner's TARGETS only the atoms of our types are kept, so
        // that however long its list, no more than a read of it is held.
        offered_.clear();
        request.take = [this](std::string_view bytes) {
            for (std::size_t at = 0; at + sizeof(xcb_atom_t) <= bytes.size();
                 at += sizeof(xcb_atom_t)) {
                xcb_atom_t atom = XCB_ATOM_NONE;
                // The bytes need not be aligned for an atom, hence the copy.
                std::memcpy(&atom, bytes.data() + at, sizeof atom);
                for (const DropType type : all_drop_types)
                    if (atom != XCB_ATOM_NONE && atom == drop_type_atom(atoms_, type) &&
                        std::find(offered_.begin(), offered_.end(), type) == offered_.end())
                        offered_.push_back(type);
            }
            return true;
        };
    }
    transfer_ = std::make_unique<SelectionTransfer>(port_, root_, request,
                                                    std::chrono::steady_clock::now());
}

void SelectionRequester::start_next() {
    if (!queue_.empty())
        start_front();
}

void SelectionRequester::start_front() {
    // Goes first, as a restart may find a transfer whose callback still fills the members reset
    // below.
    transfer_.reset();
    owner_ = owner_of(queue_.front().name);
    until_ = std::chrono::steady_clock::now() + transfer_total_timeout;
    plan_.clear();
    asked_.reset();
    gathered_ = {};
    // Stays the result when TARGETS names nothing of ours, since no data step then replaces it.
    failure_ = TransferStatus::refused;
    ask(atoms_[Atom::targets]);
}

void SelectionRequester::step_done() {
    SelectionTransfer::Result result = transfer_->take_result();
    transfer_.reset();
    if (asked_) {
        std::optional<ContentCollector> collector = std::move(collector_);
        collector_.reset();
        if (result.status == TransferStatus::received && collector) {
            TransferContent content = collector->finish();
            for (std::string& text : content.texts)
                gathered_.texts.push_back(std::move(text));
            for (std::string& file : content.files)
                gathered_.files.push_back(std::move(file));
            if (content.colour)
                gathered_.colour = content.colour;
        } else if (failure_ == TransferStatus::refused) {
            // A refusal gives way to a later step's status, anything else stays: refused then
            // too_large gives too_large, and so does the reverse.
            failure_ = result.status;
        }
        ask_next_type();
        return;
    }
    if (result.status != TransferStatus::received) {
        deliver(result.status, {});
        return;
    }
    // The owner's TARGETS: a list of atoms, in our order of types.
    std::vector<DropType> ours;
    // In another format ours stays empty, and plan_ with it, so the read ends as refused.
    if (result.format == 32)
        for (const DropType type : all_drop_types)
            if (std::find(offered_.begin(), offered_.end(), type) != offered_.end())
                ours.push_back(type);
    // The best colour or text first, then the file list: a paste takes
    // both, as a drop of them would be taken.
    const auto files = std::find(ours.begin(), ours.end(), DropType::uri_list);
    const bool has_files = files != ours.end();
    // Taken out before the ranking so that the list cannot be planned twice: UTF-8 text and a file
    // list give a plan of the text, then the list.
    if (has_files)
        ours.erase(files);
    if (const std::optional<DropType> best = best_drop_type(ours))
        plan_.push_back(*best);
    if (has_files)
        plan_.push_back(DropType::uri_list);
    ask_next_type();
}

void SelectionRequester::ask_next_type() {
    // Running out of time is no failure if something came: with the text in and the file list not
    // yet asked for, the text is delivered as received.
    if (plan_.empty() || std::chrono::steady_clock::now() >= until_) {
        TransferContent content = std::move(gathered_);
        gathered_ = {};
        const TransferStatus status = content.empty() ? failure_ : TransferStatus::received;
        deliver(status,
                status == TransferStatus::received ? std::move(content) : TransferContent{});
        return;
    }
    asked_ = plan_.front();
    plan_.erase(plan_.begin());
    ask(drop_type_atom(atoms_, *asked_));
}

void SelectionRequester::deliver(TransferStatus status, TransferContent content) {
    const SelectionName name = queue_.front().name;
    queue_.erase(queue_.begin());
    asked_.reset();
    plan_.clear();
    // Comes before the callback, which may call request(): in the other order that call would
    // start a read and start_next() would start the same one over.
    start_next();
    if (on_result_)
        on_result_(SelectionResult{name, status, std::move(content)});
}
