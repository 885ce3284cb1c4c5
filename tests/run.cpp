#include "run.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

extern char** environ;

namespace testrun {
namespace {

[[noreturn]] void fail(const char* what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

std::string slurp(int fd)
{
    std::string text;
    if (lseek(fd, 0, SEEK_SET) < 0)
        fail("lseek");
    char buf[8192];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) != 0;) {
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail("read");
        }
        text.append(buf, static_cast<std::size_t>(n));
    }
    close(fd);
    return text;
}

std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> out;
    for (auto& s : strings)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

result run(const std::string& path, const options& opt)
{
    std::vector<std::string> args{path};
    args.insert(args.end(), opt.args.begin(), opt.args.end());
    std::vector<std::string> env;
    if (opt.env)
        env = *opt.env;
    else
        for (char** e = environ; *e; ++e)
            env.emplace_back(*e);
    // Built before fork: the child only rearranges descriptors and execs.
    auto argv = pointers(args);
    auto envp = pointers(env);

    const int out = memfd_create("stdout", MFD_CLOEXEC);
    const int err = memfd_create("stderr", MFD_CLOEXEC);
    const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (out < 0 || err < 0 || null < 0 || full < 0)
        fail("test streams");

    const pid_t pid = fork();
    if (pid < 0)
        fail("fork");
    if (pid == 0) {
        dup2(err, 2);
        if (opt.in == input::null)
            dup2(null, 0);
        else
            close(0);
        if (opt.out == output::capture)
            dup2(out, 1);
        else if (opt.out == output::full)
            dup2(full, 1);
        else
            close(1);
        execve(path.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    close(null);
    close(full);

    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            fail("waitpid");
    result r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
}

}  // namespace testrun
