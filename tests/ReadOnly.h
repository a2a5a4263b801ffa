#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace wob::test {

// Makes a file or folder unwritable for as long as it lives, even for root: the immutable
// flag where the process may set it (root on ext4 and the like), else the permission bits.
class ReadOnly {
 public:
  explicit ReadOnly(std::string path) : path_(std::move(path)) {
    immutable_ = SetImmutable(true);
    if (!immutable_) {
      struct stat st {};
      stat(path_.c_str(), &st);
      mode_ = st.st_mode & 07777;
      chmod(path_.c_str(), mode_ & ~0222);
    }
  }
  ~ReadOnly() {
    if (immutable_) {
      SetImmutable(false);
    } else {
      chmod(path_.c_str(), mode_);
    }
  }
  ReadOnly(const ReadOnly&) = delete;
  ReadOnly& operator=(const ReadOnly&) = delete;

  // Whether writes are really refused here (not the case for root without the flag).
  bool Holds() const { return immutable_ || geteuid() != 0; }

 private:
  bool SetImmutable(bool on) {
    const int fd = open(path_.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    return ok;
  }

  std::string path_;
  bool immutable_ = false;
  mode_t mode_ = 0644;
};

}  // namespace wob::test
