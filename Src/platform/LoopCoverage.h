// The loops over pixels and over sound samples are left out of a fuzzing build's coverage: a compare for each pixel
// drawn or sample mixed is no branch of any reader, and tracing it was most of what drawing and mixing cost there
// (the sanitizers still check every access).
#pragma once

#if defined(__clang__)
#define TARVEK2_PIXEL_LOOP __attribute__((no_sanitize("coverage")))
#else
#define TARVEK2_PIXEL_LOOP
#endif
#define TARVEK2_SAMPLE_LOOP TARVEK2_PIXEL_LOOP
