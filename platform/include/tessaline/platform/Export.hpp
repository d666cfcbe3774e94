#pragma once

// The platform layer is built with hidden symbols; what carries this mark is its API, visible to
// the kit's library and to hosts. Harmless in a static build.
#if defined(__GNUC__) || defined(__clang__)
#define TESSALINE_PLATFORM_EXPORT __attribute__((visibility("default")))
#else
#define TESSALINE_PLATFORM_EXPORT
#endif
