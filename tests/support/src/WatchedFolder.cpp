/*
 * Makes a folder under /tmp, gives it to the chosen owner and records through inotify the names
 * created in it or moved into it. The watch lasts as long as the object, and the destructor
 * removes the folder with its contents.
 */
#include "vorn_test/WatchedFolder.h"

#include "vorn_test/support.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorn::test {

WatchedFolder::WatchedFolder(uid_t owner) : path_("/tmp/" + randomName("vt", 4))
{
    // Made by root and watched before it is given away: nothing its owner
    // makes in it can come before the watch.
    if (::mkdir(path_.c_str(), 0755) != 0)
        throw std::runtime_error("mkdir " + path_ + ": " + std::strerror(errno));
    watch_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch_ < 0 || ::inotify_add_watch(watch_, path_.c_str(), IN_CREATE | IN_MOVED_TO) < 0
        || ::chown(path_.c_str(), owner, owner) != 0)
        throw std::runtime_error("watch " + path_ + ": " + std::strerror(errno));
}

WatchedFolder::~WatchedFolder()
{
    if (watch_ >= 0)
        ::close(watch_);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> WatchedFolder::Made()
{
    std::vector<std::string> names;
    alignas(inotify_event) char buf[64 * 1024];
    // The descriptor does not block, so read fails once the queue is empty and the loop ends. Each
    // call therefore returns only what came since the last one.
    for (ssize_t n; (n = ::read(watch_, buf, sizeof buf)) > 0;)
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
            names.emplace_back(e->len > 0 ? e->name : "");
            // Events vary in length: a 16-byte header with len 16 moves at by 32.
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    return names;
}

} // namespace vorn::test
