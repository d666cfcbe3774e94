#pragma once

// The kit's library is built with hidden symbols; what carries this mark is what a host uses.
// Harmless in a static build.
#if defined(__GNUC__) || defined(__clang__)
#define TESSALINE_EXPORT __attribute__((visibility("default")))
#else
#define TESSALINE_EXPORT
#endif
