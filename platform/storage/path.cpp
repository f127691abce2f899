// SPDX-License-Identifier: MIT
#include "platform/storage/path.h"

#include <cerrno>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

// Joins, trims and normalises paths purely as text; the file system is asked only for the current
// directory, when a relative path is to be normalised. SetTo does the full work and records its
// outcome in status_, which the other operations check before they use path_. Once status_ is
// B_OK, path_ is not empty and has no trailing slash except as "/" itself, and Append, GetParent
// and Leaf rely on that.
void drop_trailing_slashes(std::string* path) {
    while (path->size() > 1 && path->back() == '/')
        path->pop_back();
}

// With a null buffer getcwd allocates one of the needed size, which must be freed. An empty result
// means failure, with the reason in errno.
std::string current_directory() {
    std::unique_ptr<char, decltype(&free)> cwd(getcwd(nullptr, 0), &free);
    return cwd ? std::string(cwd.get()) : std::string();
}

// Resolves ".", ".." and "//" in an absolute path's text.
std::string normalised(const std::string& absolute) {
    std::vector<std::string> components;
    std::size_t pos = 0;
    // The bound is inclusive so that the text after the last slash is handled too, even when it is
    // empty.
    while (pos <= absolute.size()) {
        std::size_t end = absolute.find('/', pos);
        if (end == std::string::npos)
            end = absolute.size();
        const std::string component = absolute.substr(pos, end - pos);
        if (component == "..") {
            // ".." at the root has nothing to drop and is ignored. For "/a/./b//../c/" the list
            // goes a, then a b, then a, then a c, giving "/a/c".
            if (!components.empty())
                components.pop_back();
        } else if (!component.empty() && component != ".") {
            components.push_back(component);
        }
        pos = end + 1;
    }
    std::string result;
    for (const std::string& component : components)
        result += "/" + component;
    return result.empty() ? "/" : result;
}

} // namespace

status_t BPath::SetTo(const char* path, const char* leaf, bool normalize) {
    // The old path is gone even if the new one is refused. The arguments must not point into this
    // object's own text, which is cleared before they are read.
    Unset();
    if (path == nullptr || *path == '\0')
        return status_ = B_BAD_VALUE;
    if (leaf != nullptr && *leaf == '/')
        return status_ = B_BAD_VALUE;
    std::string text = path;
    if (leaf != nullptr && *leaf != '\0') {
        drop_trailing_slashes(&text);
        // Only "/" still ends in a slash here, so "/" and "c" give "/c", not "//c".
        if (text.back() != '/')
            text += '/';
        text += leaf;
    }
    if (normalize) {
        if (text[0] != '/') {
            const std::string cwd = current_directory();
            if (cwd.empty())
                return status_ = status_from_errno(errno);
            text = cwd + "/" + text;
        }
        text = normalised(text);
    }
    drop_trailing_slashes(&text);
    path_ = std::move(text);
    return status_ = B_OK;
}

status_t BPath::Append(const char* leaf) {
    // A refused leaf leaves both the path and the status as they were.
    if (status_ != B_OK)
        return status_;
    if (leaf == nullptr || *leaf == '\0')
        return B_OK;
    if (*leaf == '/')
        return B_BAD_VALUE;
    if (path_.back() != '/')
        path_ += '/';
    path_ += leaf;
    drop_trailing_slashes(&path_);
    return B_OK;
}

status_t BPath::GetParent(BPath* parent) const {
    if (parent == nullptr)
        return B_BAD_VALUE;
    if (status_ != B_OK)
        return status_;
    if (path_ == "/")
        return B_ENTRY_NOT_FOUND;
    const std::size_t slash = path_.rfind('/');
    if (slash == std::string::npos)
        return parent->SetTo(".");
    std::string head = path_.substr(0, slash);
    // Repeated slashes before the leaf go too: "a//b" is first cut to "a/", then to "a". For "/x"
    // nothing remains, which stands for the root.
    while (!head.empty() && head.back() == '/')
        head.pop_back();
    return parent->SetTo(head.empty() ? "/" : head.c_str());
}

void BPath::Unset() {
    path_.clear();
    status_ = B_NO_INIT;
}

// The result points into path_ and is good only until the path is changed or destroyed.
const char* BPath::Leaf() const {
    if (status_ != B_OK)
        return nullptr;
    const std::size_t slash = path_.rfind('/');
    if (path_ == "/")
        return path_.c_str() + 1; // empty
    return path_.c_str() + (slash == std::string::npos ? 0 : slash + 1);
}
