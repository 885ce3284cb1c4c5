// row() called in-process, with its standard output captured.

#include "census.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>

namespace {

// Everything that body writes to standard output, by way of stdio.
std::string printed(const std::function<void()>& body)
{
    // Text that stdio still holds from before the call must leave through the real descriptor 1,
    // or it would be flushed into the sink and counted as the body's output.
    std::fflush(stdout);
    const int saved = dup(1);
    const int sink = memfd_create("captured", MFD_CLOEXEC);
    if (saved < 0 || sink < 0 || dup2(sink, 1) < 0) {
        // The ASSERT macros return without a value, which a function returning a string cannot do,
        // so the failure is recorded and an empty string returned.
        ADD_FAILURE() << "cannot capture standard output";
        return {};
    }
    body();
    // Flushed while descriptor 1 is still the sink; after the next line the buffered text would go
    // to the real output instead.
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);

    std::string text;
    // Descriptor 1 shared its file offset with sink, so the offset stands at the end of what was
    // written and must be rewound before reading.
    lseek(sink, 0, SEEK_SET);
    char buf[4096];
    for (ssize_t n; (n = read(sink, buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<std::size_t>(n));
    close(sink);
    return text;
}

struct line_case {
    const char* name;
    std::int32_t k;
    const char* line;
};

// Cases inside the bitmap have counts that add up to row_width, as 432 + 528 = 960 for row 0. The
// indices 300, -1 and the two extremes of the type lie outside it and expect zeros.
const line_case line_cases[] = {
    {"first_row", 0, "Row 0 has 432 white pixels and 528 black pixels.\n"},
    {"last_row", 299, "Row 299 has 424 white pixels and 536 black pixels.\n"},
    {"most_white", 165, "Row 165 has 469 white pixels and 491 black pixels.\n"},
    {"fewest_white", 167, "Row 167 has 387 white pixels and 573 black pixels.\n"},
    {"equal_counts_49", 49, "Row 49 has 435 white pixels and 525 black pixels.\n"},
    {"equal_counts_50", 50, "Row 50 has 435 white pixels and 525 black pixels.\n"},
    {"equal_counts_51", 51, "Row 51 has 435 white pixels and 525 black pixels.\n"},
    {"past_last_row", 300, "Row 300 has 0 white pixels and 0 black pixels.\n"},
    {"minus_one", -1, "Row -1 has 0 white pixels and 0 black pixels.\n"},
    {"most_negative", std::numeric_limits<std::int32_t>::min(),
     "Row -2147483648 has 0 white pixels and 0 black pixels.\n"},
    {"most_positive", std::numeric_limits<std::int32_t>::max(),
     "Row 2147483647 has 0 white pixels and 0 black pixels.\n"},
};

void PrintTo(const line_case& c, std::ostream* os)
{
    *os << c.k;
}

class row_line : public testing::TestWithParam<line_case> {};

// Two calls in a row: each prints exactly its one line, and the second does
// not start from the first one's counts.
TEST_P(row_line, prints_its_line_on_every_call)
{
    const auto& c = GetParam();
    const std::string line = c.line;
    EXPECT_EQ(printed([&] { row(c.k); row(c.k); }), line + line);
}

INSTANTIATE_TEST_SUITE_P(indices, row_line, testing::ValuesIn(line_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(row, every_row_fills_its_width_and_the_bitmap_adds_up)
{
    std::int64_t white_total = 0;
    std::int64_t black_total = 0;
    for (std::int32_t k = 0; k < row_count; ++k) {
        const std::string line = printed([&] { row(k); });
        int index = -1, white = -1, black = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "Row %d has %d white pixels and %d black", &index,
                              &white, &black), 3) << line;
        // The sscanf above says nothing about text after its last match, so the line is rebuilt
        // from the parsed numbers and compared whole. Three ints of at most 11 characters, 42 of
        // fixed text and the terminator need 76 bytes.
        char exact[96];
        std::snprintf(exact, sizeof exact, "Row %d has %d white pixels and %d black pixels.\n",
                      index, white, black);
        ASSERT_EQ(line, exact);
        EXPECT_EQ(index, k);
        EXPECT_EQ(white + black, row_width) << "row " << k;
        white_total += white;
        black_total += black;
    }
    // The totals cross-check the row sums: 128,000 + 160,000 = 288,000, which is 300 rows of 960
    // pixels.
    EXPECT_EQ(white_total, 128'000);
    EXPECT_EQ(black_total, 160'000);
}

}  // namespace
