/*
 * Runs a program to its end and returns its exit status and output. The parent prepares argument
 * arrays and in-memory files, forks, and the child puts its streams in place before exec. The
 * parent reads the files back only after the wait, so the output is complete and, unlike with a
 * pipe, nothing has to be drained meanwhile. Failures in the parent's setup surface as
 * std::system_error.
 */
#include "run.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

extern char** environ;

namespace testrun {
namespace {

[[noreturn]] void fail(const char* what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

// A descriptor above the standard three, closed on exec and on scope exit.
// Kept clear of 0 to 2 so that, when this process runs with one of those
// closed, the child's dup2 onto it cannot clobber another stream's source.
class descriptor {
public:
    explicit descriptor(int fd)
    {
        if (fd < 0)
            fail("test stream");
        // Takes the lowest free number from 3 up. If standard input is closed here, open may
        // return 0; the copy then gets 3 or higher and the original is closed.
        fd_ = fcntl(fd, F_DUPFD_CLOEXEC, 3);
        close(fd);
        if (fd_ < 0)
            fail("fcntl");
    }
    // A copy would close the same descriptor a second time.
    descriptor(const descriptor&) = delete;
    descriptor& operator=(const descriptor&) = delete;
    ~descriptor() { close(fd_); }
    int get() const { return fd_; }

private:
    int fd_;
};

std::string contents(const descriptor& fd)
{
    std::string text;
    // The child wrote through a duplicate that shares this offset, which is therefore past the
    // text.
    if (lseek(fd.get(), 0, SEEK_SET) < 0)
        fail("lseek");
    char buf[8192];
    for (ssize_t n; (n = read(fd.get(), buf, sizeof buf)) != 0;) {
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail("read");
        }
        text.append(buf, static_cast<std::size_t>(n));
    }
    return text;
}

// The result borrows from strings, which must outlive it and stay unmodified. The closing null is
// how execve finds the end, so an empty list yields just that null.
std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> out;
    for (auto& s : strings)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

std::vector<std::string> environment()
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    return env;
}

result run(const std::string& path, const options& opt)
{
    std::vector<std::string> args{path};
    args.insert(args.end(), opt.args.begin(), opt.args.end());
    // An env that is set but empty gives the child no variables at all; only an unset one
    // inherits.
    std::vector<std::string> env = opt.env ? *opt.env : environment();
    // Built before fork: the child only rearranges descriptors and execs.
    auto argv = pointers(args);
    auto envp = pointers(env);

    const descriptor out(memfd_create("stdout", 0));
    const descriptor err(memfd_create("stderr", 0));
    const descriptor in(open("/dev/null", O_RDONLY));
    const int sink = opt.out == output::full ? open("/dev/full", O_WRONLY) : dup(out.get());
    const descriptor child_out(sink);

    const pid_t pid = fork();
    if (pid < 0)
        fail("fork");
    if (pid == 0) {
        // dup2 leaves close-on-exec off on the new number, so the standard streams survive exec
        // while the sources vanish.
        dup2(err.get(), 2);
        if (opt.in == input::null)
            dup2(in.get(), 0);
        else
            close(0);
        if (opt.out == output::closed)
            close(1);
        else
            dup2(child_out.get(), 1);
        execve(path.c_str(), argv.data(), envp.data());
        dprintf(2, "cannot run %s: %s\n", path.c_str(), std::strerror(errno));
        // Skips exit handlers and the stdio buffers copied from the parent, which exit would flush
        // a second time.
        _exit(127);
    }

    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            fail("waitpid");
    result r;
    // A child killed by signal 9, for example, gives 128 + 9 = 137.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = contents(out);
    r.err = contents(err);
    return r;
}

}  // namespace testrun
