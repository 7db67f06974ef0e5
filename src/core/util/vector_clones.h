#pragma once
// Marks a loop-heavy function to be built twice, for AVX2 and for the
// baseline, the one to run chosen when the program starts. Only where GCC
// can (ELF, x86-64); elsewhere the baseline build alone.

#if defined(__GNUC__) && defined(__x86_64__) && defined(__ELF__) && defined(__has_attribute)
#if __has_attribute(target_clones)
#define KAVRO_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#endif
#endif
#ifndef KAVRO_VECTOR_CLONES
#define KAVRO_VECTOR_CLONES
#endif
