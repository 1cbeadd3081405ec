// Outputs made afresh and renamed into place; inputs read only as plain files.
#include "console/safe_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <system_error>

namespace prism::files {

namespace {

std::system_error system_failure(int error, const std::string& what) {
    return std::system_error(error, std::generic_category(), what);
}

// Tries a few names of our own before giving up: a clash means someone
// else made a file of that very name in the same moment.
constexpr int temporary_name_tries = 100;

std::string random_letters() {
    static std::mt19937 generator{std::random_device{}()};
    constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
    std::string out(6, ' ');
    for (char& c : out) c = letters[pick(generator)];
    return out;
}

}  // namespace

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
    if (this != &other) {
        if (descriptor_ >= 0) ::close(descriptor_);
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

Descriptor::~Descriptor() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

Standing standing_of(const struct stat& info) {
    if (S_ISREG(info.st_mode)) return info.st_nlink > 1 ? Standing::linked_file : Standing::plain_file;
    if (S_ISLNK(info.st_mode)) return Standing::symbolic_link;
    if (S_ISDIR(info.st_mode)) return Standing::folder;
    if (S_ISFIFO(info.st_mode)) return Standing::named_pipe;
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return Standing::device;
    if (S_ISSOCK(info.st_mode)) return Standing::socket;
    return Standing::other;
}

Standing standing_at(int folder, const std::string& name) {
    struct stat info {};
    if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) return standing_of(info);
    if (errno == ENOENT) return Standing::absent;
    throw system_failure(errno, "cannot look at " + name);
}

std::string_view describe(Standing standing) {
    switch (standing) {
    case Standing::absent: return "nothing";
    case Standing::plain_file: return "a plain file";
    case Standing::linked_file: return "a file with another name elsewhere (a hard link)";
    case Standing::symbolic_link: return "a symbolic link";
    case Standing::folder: return "a folder";
    case Standing::named_pipe: return "a named pipe";
    case Standing::device: return "a device";
    case Standing::socket: return "a socket";
    case Standing::other: break;
    }
    return "no plain file";
}

Descriptor open_folder_of(const std::filesystem::path& path) {
    auto folder = path.parent_path();
    if (folder.empty()) folder = ".";
    Descriptor opened{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (!opened) throw system_failure(errno, "cannot open the folder " + folder.string());
    return opened;
}

int create_new(int folder, const std::string& name, Descriptor& created) {
    // O_EXCL with O_CREAT refuses whatever stands there, a link included
    // (even one that points nowhere); O_NOFOLLOW says so twice.
    const int descriptor = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor < 0) return errno;
    created = Descriptor{descriptor};
    return 0;
}

void write_all(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const auto wrote = ::write(descriptor, bytes.data(), bytes.size());
        if (wrote < 0) {
            if (errno == EINTR) continue;
            throw system_failure(errno, "cannot write");
        }
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
}

std::string read_plain_file(const std::filesystem::path& path, std::uintmax_t limit) {
    // O_NONBLOCK: opening a named pipe would otherwise wait for a writer.
    const Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (!file) {
        const auto system_text = std::generic_category().message(errno);
        throw InputRefused("cannot open the file: " + system_text, system_text);
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) throw InputRefused("cannot look at the file");
    if (!S_ISREG(info.st_mode)) throw InputRefused("not a plain file: " + std::string(describe(standing_of(info))));
    const auto size = static_cast<std::uintmax_t>(info.st_size);
    if (size > limit)
        throw InputRefused("too large: " + std::to_string(size) + " bytes, where at most " + std::to_string(limit) + " are taken");
    // One byte more than the size said: a file that grew is noticed.
    std::string bytes(static_cast<std::size_t>(size) + 1, '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const auto got = ::read(file.get(), bytes.data() + done, bytes.size() - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw InputRefused(std::string("cannot read the file: ") + std::generic_category().message(errno));
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    if (done > size) throw InputRefused("the file grew while it was read");
    bytes.resize(done);
    return bytes;
}

void write_replacing(const std::filesystem::path& path, std::string_view bytes) {
    const std::string name = path.filename().string();
    if (name.empty() || name == "." || name == "..") throw std::runtime_error(path.string() + ": no file name");
    const Descriptor folder = open_folder_of(path);

    // The new file under a name of its own beside the final one, so that
    // nothing already there (a stale one, a link) is ever written through.
    Descriptor file;
    std::string temporary;
    int error = EEXIST;
    for (int tries = 0; tries < temporary_name_tries && error == EEXIST; ++tries) {
        temporary = "." + name + "." + random_letters() + ".part";
        error = create_new(folder.get(), temporary, file);
    }
    if (error != 0) throw system_failure(error, "cannot create a new file beside " + path.string());

    auto give_up = [&](const std::string& why) {
        ::unlinkat(folder.get(), temporary.c_str(), 0);
        return std::runtime_error(path.string() + ": " + why);
    };
    try {
        write_all(file.get(), bytes);
    } catch (const std::system_error& failure) {
        throw give_up(std::string("cannot write: ") + failure.code().message());
    }
    if (::fsync(file.get()) != 0 || ::close(file.release()) != 0)
        throw give_up(std::string("cannot write: ") + std::generic_category().message(errno));

    // A rename replaces the name, never what a link points to, but a device,
    // a pipe or a folder is somebody's on purpose: only a plain file (or
    // nothing) is replaced.
    Standing there = Standing::other;
    try {
        there = standing_at(folder.get(), name);
    } catch (const std::system_error& failure) {
        throw give_up(failure.what());
    }
    if (!replaceable(there)) throw give_up(std::string(describe(there)) + " stands there; not replaced");
    if (::renameat(folder.get(), temporary.c_str(), folder.get(), name.c_str()) != 0)
        throw give_up(std::string("cannot put the file in place: ") + std::generic_category().message(errno));
}

}  // namespace prism::files
