// The whole program, run as its users run it.

#include "run.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string golden()
{
    std::ifstream in(GOLDEN, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(program, prints_the_census_of_every_row_in_order)
{
    const std::string expected = golden();
    ASSERT_EQ(expected.size(), 15'190u) << "golden file damaged";
    const auto r = testrun::run(PROGRAM);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, expected);
}

// Run conditions beside the plain run above, whose standard input is
// /dev/null, as it is for every run here unless closed.
struct condition {
    const char* name;
    testrun::options opt;
};

// Environment of this test process plus one setting.
testrun::options with_env(const char* setting)
{
    testrun::options opt;
    opt.env = testrun::environment();
    opt.env->emplace_back(setting);
    return opt;
}

testrun::options with_args(std::vector<std::string> args)
{
    testrun::options opt;
    opt.args = std::move(args);
    return opt;
}

const condition conditions[] = {
    {"several_arguments", with_args({"--help", "-v", "300", "rows.txt"})},
    {"empty_argument", with_args({""})},
    {"empty_environment", [] {
         testrun::options opt;
         opt.env = std::vector<std::string>{};
         return opt;
     }()},
    {"c_locale", with_env("LC_ALL=C")},
    {"utf8_locale", with_env("LC_ALL=C.UTF-8")},
    {"missing_locale", with_env("LC_ALL=xx_XX.UTF-8")},
    {"stdin_closed", [] {
         testrun::options opt;
         opt.in = testrun::input::closed;
         return opt;
     }()},
};

void PrintTo(const condition& c, std::ostream* os)
{
    *os << c.name;
}

class program_under : public testing::TestWithParam<condition> {};

// Nothing it is given or runs under changes what it prints.
TEST_P(program_under, prints_the_same_census)
{
    const auto r = testrun::run(PROGRAM, GetParam().opt);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, golden());
}

INSTANTIATE_TEST_SUITE_P(conditions, program_under, testing::ValuesIn(conditions),
                         [](const auto& info) { return std::string(info.param.name); });

struct lost_output {
    const char* name;
    testrun::output out;
    const char* message;
};

const lost_output lost_outputs[] = {
    {"disk_full", testrun::output::full, "program: write error: No space left on device\n"},
    {"stdout_closed", testrun::output::closed, "program: write error: Bad file descriptor\n"},
};

void PrintTo(const lost_output& c, std::ostream* os)
{
    *os << c.name;
}

class program_losing_output : public testing::TestWithParam<lost_output> {};

// A census that did not arrive is reported, never passed off as success.
TEST_P(program_losing_output, fails_with_one_line_on_stderr)
{
    testrun::options opt;
    opt.out = GetParam().out;
    const auto r = testrun::run(PROGRAM, opt);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(streams, program_losing_output, testing::ValuesIn(lost_outputs),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
