/*
 * Checks that the feature tests derive MMX, SSE2 and AVX2 from a TCpuIdentification record. Each
 * case builds a record from a flag, named by the cases as whether identification ran, a signature
 * word, feature words and, named likewise, whether the system saves the 256-bit registers. The
 * file also checks the running processor and that EMMS leaves x87 arithmetic intact.
 */
#include <gtest/gtest.h>

#include "graphics/Qv_utils.h"

TEST(Processor, FeaturesFollowFromTheIdentification)
{
  // Bits 23 and 26 of the standard feature word: MMX and SSE2.
  constexpr uint32_t mmx = 1u << 23;
  constexpr uint32_t sse2 = 1u << 26;
  struct Case {
    const char* Name;
    TCpuIdentification Cpu;
    bool MMX, SSE2;
  };
  const Case cases[] = {
    {"family 4 claiming everything", {true, 0x0480, mmx | sse2}, false, false},
    {"family 5 with MMX", {true, 0x0543, mmx}, true, false},
    {"family 6 with MMX and SSE2", {true, 0x06F6, mmx | sse2}, true, true},
    {"extended family field 15", {true, 0x00A50F10, mmx | sse2}, true, true},
    {"SSE2 bit without MMX", {true, 0x06F6, sse2}, false, false},
    {"no identification instruction", {false, 0x06F6, mmx | sse2}, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.MMX, SupportsMMX(c.Cpu)) << c.Name;
    EXPECT_EQ(c.SSE2, SupportsSSE2(c.Cpu)) << c.Name;
  }
}

// AVX2 needs the processor's AVX and AVX2 bits and the system saving the 256-bit registers.
TEST(Processor, AVX2NeedsTheSystemToo)
{
  constexpr uint32_t base = (1u << 23) | (1u << 26);
  // OSXSAVE and AVX, bits 27 and 28 of the second feature word. AVX2 is bit 5 of the extended
  // feature word.
  constexpr uint32_t osxsaveAvx = (1u << 27) | (1u << 28);
  constexpr uint32_t avx2 = 1u << 5;
  struct Case {
    const char* Name;
    TCpuIdentification Cpu;
    bool AVX2;
  };
  const Case cases[] = {
    {"everything", {true, 0x06F6, base, osxsaveAvx, avx2, true}, true},
    {"registers not saved by the system", {true, 0x06F6, base, osxsaveAvx, avx2, false}, false},
    {"no AVX bit", {true, 0x06F6, base, 1u << 27, avx2, true}, false},
    {"no AVX2 bit", {true, 0x06F6, base, osxsaveAvx, 0, true}, false},
    {"no SSE2", {true, 0x06F6, 1u << 23, osxsaveAvx, avx2, true}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.AVX2, SupportsAVX2(c.Cpu)) << c.Name;
  // The live check must agree with the rule applied to this processor's own identification.
  EXPECT_EQ(SupportsAVX2(IdentifyProcessor()), HasAVX2());
}

TEST(Processor, ThisProcessorHasMMXAndSSE2)
{
  EXPECT_TRUE(HasMMX());
  EXPECT_TRUE(HasSSE2());
}

TEST(Processor, EmmsLeavesFloatingPointIntact)
{
  // The start-up has set the MMX flag, so EMMS runs the instruction between x87 computations.
  volatile double step = 0.5;
  double sum = 0;
  for (int i = 0; i < 100; ++i) {
    const double before = sum * 1.000001;
    // If EMMS damaged the x87 state, 100 additions of 0.5 would drift away from 50.
    EMMS();
    sum = before / 1.000001 + step;
  }
  EXPECT_NEAR(50.0, sum, 1e-9);
}
