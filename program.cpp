// Prints how many pixels of each row of a fixed two-colour bitmap are white
// and how many black. The bitmap lives in row() as code: one switch case per
// row, one statement per pixel, generated at build time from rows.txt.

#include "census.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

void row(std::int32_t k)
{
    std::int32_t white = 0;
    std::int32_t black = 0;
    // Taken as unsigned, every negative index lands far above the last row,
    // so this one comparison turns away both ends.
    if (static_cast<std::uint32_t>(k) <= static_cast<std::uint32_t>(row_count - 1)) {
        switch (k) {
#include "generated/rows.inc"
        }
    }
    std::printf("Row %d has %d white pixels and %d black pixels.\n", k, white, black);
}

int main()
{
    for (std::int32_t k = 0; k < row_count; ++k)
        row(k);
    // The census is useless if it did not arrive: say so rather than exit 0.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        const int err = errno;
        if (err != 0)
            std::fprintf(stderr, "program: write error: %s\n", std::strerror(err));
        else
            std::fputs("program: write error\n", stderr);
        return 1;
    }
    return 0;
}
