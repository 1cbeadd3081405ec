// The console's files: the data file read by position, and text output
// files written line by line straight to disk.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/console.hpp"
#include "console/console_state.hpp"

namespace prism {

namespace {

using detail::OpenFile;

std::map<int, OpenFile>& open_files() { return detail::console_state().open_files; }

// The standard failure texts, by what the system said.
[[noreturn]] void fail_from_errno(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        throw ConsoleFailure("Disk full");
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
        throw ConsoleFailure("Bad file name");
    case ENOENT:
    case ENOTDIR:
        throw ConsoleFailure("Path not found");
    case EACCES:
    case EPERM:
    case EROFS:
    case ELOOP:
    case EISDIR:
    case ETXTBSY:
        throw ConsoleFailure("Path/File access error");
    case EMFILE:
    case ENFILE:
        throw ConsoleFailure("Too many files");
    default:
        throw ConsoleFailure("Device I/O error");
    }
}

OpenFile& file_for(int file_number) {
    auto found = open_files().find(file_number);
    if (found == open_files().end()) throw ConsoleFailure("Bad file number");
    return found->second;
}

void claim_number(int file_number) {
    if (open_files().contains(file_number)) throw ConsoleFailure("File already open");
}

}  // namespace


void open_binary(const std::string& name, int file_number) {
    claim_number(file_number);
    if (name.empty()) throw ConsoleFailure("Bad file name");
    int descriptor = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        descriptor = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) fail_from_errno(errno);
    open_files()[file_number] = OpenFile{descriptor, false, name};
}

void read_at(int file_number, long position, std::span<char> buffer) {
    auto& file = file_for(file_number);
    std::memset(buffer.data(), 0, buffer.size());
    if (position < 1) throw ConsoleFailure("Bad record number");
    if (auto* attached = detail::console_state().platform) attached->before_read(file.name, position - 1, buffer.size());
    std::size_t done = 0;
    while (done < buffer.size()) {
        const auto got = ::pread(file.descriptor, buffer.data() + done, buffer.size() - done,
                                 static_cast<off_t>(position - 1 + static_cast<long>(done)));
        if (got < 0) {
            if (errno == EINTR) continue;
            fail_from_errno(errno);
        }
        if (got == 0) break;  // past the end: the rest stays zero
        done += static_cast<std::size_t>(got);
    }
}

void open_output(const std::string& name, int file_number) {
    claim_number(file_number);
    if (name.empty()) throw ConsoleFailure("Bad file name");
    // No O_TRUNC here: the file is emptied only once we know it is a
    // regular file of our own, so a link or a device in the way is untouched.
    // A hard link counts too: its other name may be a file anywhere.
    const int descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
    if (descriptor < 0) fail_from_errno(errno);
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink > 1) {
        ::close(descriptor);
        throw ConsoleFailure("Path/File access error");
    }
    if (::ftruncate(descriptor, 0) != 0) {
        const int error = errno;
        ::close(descriptor);
        fail_from_errno(error);
    }
    open_files()[file_number] = OpenFile{descriptor, true, name};
}

void print_to(int file_number, std::string_view text, Terminator terminator) {
    auto& file = file_for(file_number);
    if (!file.output) throw ConsoleFailure("Bad file mode");
    std::string bytes(text);
    if (terminator == newline) bytes += "\r\n";
    // Straight to the file with no buffer of ours: what was answered is on
    // disk, and a failure is seen at once.
    std::size_t done = 0;
    while (done < bytes.size()) {
        const auto wrote = ::write(file.descriptor, bytes.data() + done, bytes.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            fail_from_errno(errno);
        }
        done += static_cast<std::size_t>(wrote);
    }
}

void close_file(int file_number) {
    auto found = open_files().find(file_number);
    if (found == open_files().end()) return;
    const auto file = found->second;
    open_files().erase(found);
    if (::close(file.descriptor) != 0 && file.output) fail_from_errno(errno);
    if (file.output) platform().output_closed(file.name);
}

void close_all_files() {
    for (auto& [number, file] : open_files()) ::close(file.descriptor);
    open_files().clear();
}

}  // namespace prism
