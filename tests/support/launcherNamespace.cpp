/*
 * Gives the calling process a private view of /usr in which a test's shell script takes the
 * launcher's place. plan() works out paths, mount options and id maps as plain strings; enter()
 * then makes the system calls in a fixed order: namespace, private mounts, tmpfs, directories and
 * script, and the overlay last. It stops at the first step that fails and returns that step's name
 * with the system's error text.
 */
#include "launcherNamespace.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The text goes out in a single write because the kernel takes an id map in one piece; a short
// count therefore means failure.
bool writeProcFile(const char *path, const std::string &text)
{
    int fd = open(path, O_WRONLY);
    if (fd < 0)
        return false;
    ssize_t n = write(fd, text.data(), text.size());
    close(fd);
    return n == (ssize_t)text.size();
}

}  // namespace

// A write may accept only part of the text, so `done` moves on by what was taken. An error or a
// zero count ends the loop without a report.
void writeAll(int fd, const std::string &text)
{
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            return;
        done += (size_t)n;
    }
}

LauncherNamespace LauncherNamespace::plan(const std::string &dir, const std::string &scriptBody)
{
    LauncherNamespace plan;
    plan.mountDir = dir;
    plan.upper = dir + "/upper";
    plan.upperGp2x = plan.upper + "/gp2x";
    plan.work = dir + "/work";
    plan.script = plan.upperGp2x + "/gp2xmenu";
    plan.overlayOptions = "lowerdir=/usr,upperdir=" + plan.upper + ",workdir=" + plan.work;
    plan.scriptText = "#!/bin/sh\n" + scriptBody;
    // Maps id 0 inside the namespace to the caller's id outside, for one id: user 1000 gives "0
    // 1000 1". The ids must be read before a user namespace is entered, since an unmapped process
    // no longer sees its real ones.
    plan.uidMap = "0 " + std::to_string(getuid()) + " 1";
    plan.gidMap = "0 " + std::to_string(getgid()) + " 1";
    return plan;
}

// Only system calls on ready-made strings: it runs between fork and exec.
std::string LauncherNamespace::enter() const
{
    if (unshare(CLONE_NEWNS) != 0) {
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return std::string("unshare: ") + strerror(errno);
        // For an unprivileged process the kernel refuses gid_map until setgroups is denied, so
        // that write comes first.
        if (!writeProcFile("/proc/self/setgroups", "deny") ||
            !writeProcFile("/proc/self/uid_map", uidMap) ||
            !writeProcFile("/proc/self/gid_map", gidMap))
            return std::string("user namespace maps: ") + strerror(errno);
    }
    // With shared propagation the mounts made below could spread to the namespace this one was
    // copied from.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        // Kept at once, since building the message could change errno before it is compared.
        const int failure = errno;
        return std::string("making / private: ") + strerror(failure) +
               (failure == EINVAL ? " (/ is not a mount point, as in a chroot)" : "");
    }
    // The overlay needs its upper and work directories on one file system; this tmpfs holds both.
    if (mount("tmpfs", mountDir.c_str(), "tmpfs", 0, "mode=0755") != 0)
        return std::string("tmpfs: ") + strerror(errno);
    if (mkdir(upper.c_str(), 0755) != 0 || mkdir(upperGp2x.c_str(), 0755) != 0 ||
        mkdir(work.c_str(), 0755) != 0)
        return std::string("mkdir: ") + strerror(errno);
    // Mode 0755 lets the script be executed. It lies at gp2x/gp2xmenu below the upper directory,
    // so the overlay shows it under /usr.
    int fd = open(script.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0755);
    if (fd < 0)
        return std::string("launcher script: ") + strerror(errno);
    writeAll(fd, scriptText);
    close(fd);
    if (mount("overlay", "/usr", "overlay", 0, overlayOptions.c_str()) != 0)
        return std::string("overlay on /usr: ") + strerror(errno);
    return std::string();
}
