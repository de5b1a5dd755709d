#pragma once
// The decode limit under fuzzing. The program caps each picture it decodes
// through Qt's reader allocation limit (128 MB unless set), and a BMP whose
// file holds every pixel at eight times that (forms::WholeDataDecodeLimit);
// the fuzzers set that same limit lower, from ZELMOR_FUZZ_DECODE_LIMIT_MB (8
// when unset), so the largest picture an input may make still decodes within
// the 1 s an input is given. scripts/fuzz.sh sets the variable and derives
// libFuzzer's -malloc_limit_mb from the same figure.

#include <QImageReader>
#include <cstdlib>

namespace zelmor_fuzz {

inline void LimitDecoding() {
    const char* mb = std::getenv("ZELMOR_FUZZ_DECODE_LIMIT_MB");
    QImageReader::setAllocationLimit(mb && std::atoi(mb) > 0 ? std::atoi(mb) : 8);
}

}  // namespace zelmor_fuzz

// A broken expectation: stops the run so libFuzzer reports the input.
#define FUZZ_EXPECT(condition)              \
    do {                                    \
        if (!(condition)) __builtin_trap(); \
    } while (0)
