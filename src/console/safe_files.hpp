// Files made and read without trusting what stands under their names: an
// output is created afresh (never through a link or anything else already
// there) and put in place by one rename; an input is read only when the
// opened file is a plain file of a size we are ready for. Shared by the
// console and the build tools.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

struct stat;

namespace prism::files {

// A file descriptor that closes itself.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    Descriptor(Descriptor&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor();

    int get() const { return descriptor_; }
    int release() { return std::exchange(descriptor_, -1); }
    explicit operator bool() const { return descriptor_ >= 0; }

private:
    int descriptor_ = -1;
};

// What stands under a name, links not followed.
enum class Standing { absent, plain_file, linked_file, symbolic_link, folder, named_pipe, device, socket, other };
Standing standing_of(const struct stat& info);
// The name at `name` in the open folder `folder`; a failure to look (other
// than nothing being there) throws std::system_error.
Standing standing_at(int folder, const std::string& name);
// "a symbolic link", "a named pipe", ...: how a message names it.
std::string_view describe(Standing standing);
// A plain file of one name, or nothing: the only things a rename may replace.
inline bool replaceable(Standing standing) { return standing == Standing::absent || standing == Standing::plain_file || standing == Standing::linked_file; }

// The folder `path` lies in, opened for the *at calls ("" is the current one).
Descriptor open_folder_of(const std::filesystem::path& path);

// Creates `name` in `folder` for writing, only if nothing at all stands
// there: 0, or the errno of the failure (EEXIST when the name is taken).
int create_new(int folder, const std::string& name, Descriptor& created);

void write_all(int descriptor, std::string_view bytes);  // std::system_error on failure

// An input that cannot be opened, is no plain file, or is larger than its
// caller takes; what() says why, without the path. When the file could not
// even be opened, opening_failure() is the system's word for why.
class InputRefused : public std::runtime_error {
public:
    explicit InputRefused(const std::string& why, std::string opening_failure = {})
        : std::runtime_error(why), opening_failure_(std::move(opening_failure)) {}
    const std::string& opening_failure() const { return opening_failure_; }

private:
    std::string opening_failure_;
};

// The whole of a plain file of at most `limit` bytes. Opening never waits
// (a named pipe is refused, not read), and a file that grows while it is
// read is refused too.
std::string read_plain_file(const std::filesystem::path& path, std::uintmax_t limit);

// Writes `bytes` as the file `path`: into a new file of a name nobody else
// has, beside it, then renamed over `path` — only if what stands at `path`
// is a plain file or nothing. A failure (a link, a folder, a device at the
// name, a full disk) throws std::runtime_error naming `path`, and leaves
// `path` and every other file as they were.
void write_replacing(const std::filesystem::path& path, std::string_view bytes);

}  // namespace prism::files
