// The bitmap's shape, and the routine that reports on one of its rows.
#ifndef CENSUS_H
#define CENSUS_H

#include <cstdint>

inline constexpr std::int32_t row_count = 300;
inline constexpr std::int32_t row_width = 960;

// Counts the white and the black pixels of row k and prints its census line.
// An index outside 0 to row_count - 1 counts nothing and prints both counts 0.
void row(std::int32_t k);

#endif
