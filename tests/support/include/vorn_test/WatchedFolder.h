// A folder under /tmp of a user's choosing (another local user's, nobody
// 65534, as the TMPDIR that a root shell keeps after `su` without `-`; or
// root's own, its control), watched from the moment it is made, so that a
// case can tell whether anything was made in it, however briefly it stood.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace vorn::test {

class WatchedFolder {
public:
    // /tmp/<randomName("vt", 4)>, mode 0755, owned by `owner`; removed with
    // all it holds when the object goes.
    explicit WatchedFolder(uid_t owner);
    ~WatchedFolder();
    WatchedFolder(const WatchedFolder&) = delete;
    WatchedFolder& operator=(const WatchedFolder&) = delete;

    const std::string& path() const { return path_; }
    // The names made in it or moved into it since the last call (since it
    // was made, at the first), in order.
    std::vector<std::string> Made();

private:
    std::string path_;
    int watch_ = -1;
};

} // namespace vorn::test
