// Runs a program as a child process with chosen arguments, environment and
// standard streams, and collects what it wrote and how it ended.
#ifndef TESTS_RUN_H
#define TESTS_RUN_H

#include <optional>
#include <string>
#include <vector>

namespace testrun {

enum class input { null, closed };           // /dev/null, or no fd 0 at all
enum class output { capture, closed, full };  // captured, no fd 1, or /dev/full

// This process's environment, as NAME=value strings.
std::vector<std::string> environment();

struct options {
    std::vector<std::string> args;                // after argv[0]
    std::optional<std::vector<std::string>> env;  // unset: environment()
    input in = input::null;
    output out = output::capture;
};

struct result {
    int status = -1;  // exit status, or 128 + the signal that ended it;
                      // a program that cannot be started exits 127
    std::string out;
    std::string err;
};

result run(const std::string& path, const options& opt = {});

}  // namespace testrun

#endif
