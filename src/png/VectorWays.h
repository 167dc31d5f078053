#pragma once

// The instruction sets the decoder's vector loops are written for. Each loop with more than one way gives the
// same bytes by every way; the fastest way that runs is taken, and the tests hold each way that runs to the
// plain one.
enum class VectorWay
{
    Plain, // no vector instructions: every processor
    Sse2, // x86-64's baseline
    Avx, // AVX's three-operand forms with SSSE3 and SSE4.1 (128-bit only), where the processor runs it
};

// Plain always; SSE2 where the build targets it; AVX where the build has its files and the processor runs it
// (asked once: the processor does not change under a running program).
[[nodiscard]] bool vectorWayRuns(VectorWay way);
[[nodiscard]] VectorWay fastestVectorWay();
