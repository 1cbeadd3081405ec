// The console's files: the data file read by position, and text output
// files written line by line straight to disk.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "console/console.hpp"
#include "console/console_state.hpp"
#include "console/safe_files.hpp"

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

long long modified_ns(const struct stat& info) {
    return static_cast<long long>(info.st_mtim.tv_sec) * 1'000'000'000LL + info.st_mtim.tv_nsec;
}

// A file grown, shrunk or written in place since it was opened.
bool changed_since_opened(const OpenFile& file) {
    struct stat info {};
    if (::fstat(file.descriptor, &info) != 0) return false;  // the read will say what is wrong
    return static_cast<long long>(info.st_size) != file.size || modified_ns(info) != file.modified_ns;
}

// Tries numbers this far before calling the folder full.
constexpr int most_numbered_names = 100'000;

// Creates the side file of `name` in `folder`. A side file left by a run
// that never ended is ours to start again, if it is a plain file of one name.
int create_side_file(int folder, const std::string& name, Replacing replacing, files::Descriptor& file, std::string& side) {
    if (replacing == Replacing::never) {
        int error = EEXIST;
        for (int number = 1; error == EEXIST && number <= most_numbered_names; ++number) {
            side = numbered_file_name(name, number) + std::string(output_side_suffix);
            error = files::create_new(folder, side, file);
        }
        return error;
    }
    side = name + std::string(output_side_suffix);
    int error = files::create_new(folder, side, file);
    if (error == EEXIST && files::standing_at(folder, side) == files::Standing::plain_file) {
        ::unlinkat(folder, side.c_str(), 0);
        error = files::create_new(folder, side, file);
    }
    return error;
}

// The side file takes its final name: over the earlier file, or under the
// first free number. link() fails on a name already taken, whatever stands
// there, so two programs can never both take the same one.
std::string put_in_place(const OpenFile& file, const std::string& name) {
    if (file.replacing == Replacing::earlier_file) {
        if (::renameat(file.folder, file.side.c_str(), file.folder, name.c_str()) != 0) fail_from_errno(errno);
        return name;
    }
    for (int number = 1; number <= most_numbered_names; ++number) {
        const auto numbered = numbered_file_name(name, number);
        if (::linkat(file.folder, file.side.c_str(), file.folder, numbered.c_str(), 0) == 0) {
            ::unlinkat(file.folder, file.side.c_str(), 0);
            return numbered;
        }
        if (errno != EEXIST) fail_from_errno(errno);
    }
    throw ConsoleFailure("Too many files");
}

}  // namespace

void open_binary(const std::string& name, int file_number) {
    claim_number(file_number);
    if (name.empty()) throw ConsoleFailure("Bad file name");
    // Read-only and without O_CREAT: a name that is not there stays not there.
    const int descriptor = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) fail_from_errno(errno);
    adopt_binary(descriptor, name, file_number);
}

void adopt_binary(int descriptor, const std::string& name, int file_number) {
    files::Descriptor file{descriptor};
    claim_number(file_number);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) fail_from_errno(errno);
    if (!S_ISREG(info.st_mode)) throw ConsoleFailure(name + " is " + std::string(files::describe(files::standing_of(info))) + ", not a plain file");
    OpenFile opened;
    opened.descriptor = file.release();
    opened.name = name;
    opened.size = static_cast<long long>(info.st_size);
    opened.modified_ns = modified_ns(info);
    open_files()[file_number] = opened;
}

void read_at(int file_number, long position, std::span<char> buffer) {
    auto& file = file_for(file_number);
    std::memset(buffer.data(), 0, buffer.size());
    if (position < 1) throw ConsoleFailure("Bad record number");
    // A file the platform brings in as it is read grows as it arrives; that is
    // no change made behind the program's back.
    auto* attached = detail::console_state().platform;
    const bool arriving = attached && attached->before_read(file.name, position - 1, buffer.size());
    if (!arriving && changed_since_opened(file)) throw ConsoleFailure(file.name + " was changed while it was being read");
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

std::string numbered_file_name(std::string_view name, int number) {
    if (number <= 1) return std::string(name);
    // The extension is what follows the last dot, unless the dot begins the name.
    auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) dot = name.size();
    return std::string(name.substr(0, dot)) + "-" + std::to_string(number) + std::string(name.substr(dot));
}

void open_output(const std::string& name, int file_number, Replacing replacing) {
    claim_number(file_number);
    const std::filesystem::path path(name);
    const std::string base = path.filename().string();
    if (base.empty() || base == "." || base == "..") throw ConsoleFailure("Bad file name");
    try {
        files::Descriptor folder = files::open_folder_of(path);
        // Only a plain file of one name can be replaced. The rename at the
        // end could harm no link anyway; this says so before the questions.
        if (replacing == Replacing::earlier_file) {
            const auto there = files::standing_at(folder.get(), base);
            if (there != files::Standing::absent && there != files::Standing::plain_file)
                throw ConsoleFailure("Path/File access error");
        }
        files::Descriptor file;
        std::string side;
        if (const int error = create_side_file(folder.get(), base, replacing, file, side); error != 0) {
            if (error == EEXIST) throw ConsoleFailure(replacing == Replacing::never ? "Too many files" : "Path/File access error");
            fail_from_errno(error);
        }
        OpenFile opened;
        opened.descriptor = file.release();
        opened.output = true;
        opened.name = name;
        opened.folder = folder.release();
        opened.side = side;
        opened.replacing = replacing;
        open_files()[file_number] = opened;
    } catch (const std::system_error& failure) {
        fail_from_errno(failure.code().value());
    }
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

std::string close_file(int file_number) {
    auto found = open_files().find(file_number);
    if (found == open_files().end()) return {};
    const auto file = found->second;
    open_files().erase(found);
    if (!file.output) {
        ::close(file.descriptor);
        return file.name;
    }
    const files::Descriptor folder{file.folder};
    // On disk, whole, before it takes the name.
    if (::fsync(file.descriptor) != 0 && errno != EINVAL) {
        const int error = errno;
        ::close(file.descriptor);
        fail_from_errno(error);
    }
    if (::close(file.descriptor) != 0) fail_from_errno(errno);
    const auto path = std::filesystem::path(file.name).parent_path() / put_in_place(file, std::filesystem::path(file.name).filename().string());
    platform().output_closed(path.string());
    return path.string();
}

void close_all_files() {
    for (auto& [number, file] : open_files()) {
        ::close(file.descriptor);
        if (file.folder >= 0) ::close(file.folder);
    }
    open_files().clear();
}

}  // namespace prism
