// Processor features for the SIMD blending kernels, in Qv_utils. Pure: no Windows header.
#pragma once

#include <cstdint>

// What the processor's identification instruction reports.
struct TCpuIdentification {
  bool HasCpuid = false;          // the identification instruction exists
  uint32_t Signature = 0;         // leaf 1, EAX: stepping, model, family
  uint32_t Features = 0;          // leaf 1, EDX: the feature bits
  uint32_t Features2 = 0;         // leaf 1, ECX: more feature bits (AVX, the OS's state saving)
  uint32_t ExtendedFeatures = 0;  // leaf 7, EBX (AVX2)
  bool OsSavesYmm = false;        // the system saves the 256-bit registers (XCR0 bits 1 and 2)
};

TCpuIdentification IdentifyProcessor();

// MMX needs the identification instruction, a family of 5 or more and feature bit 23.
bool SupportsMMX(const TCpuIdentification& cpu);
// SSE2 is feature bit 26 on a processor that passes the MMX test.
bool SupportsSSE2(const TCpuIdentification& cpu);
// AVX2 needs SSE2, AVX with the system saving the 256-bit registers, and leaf 7's AVX2 bit.
bool SupportsAVX2(const TCpuIdentification& cpu);

// Asks this processor.
bool HasMMX();
bool HasSSE2();
bool HasAVX2();

// Empties the MMX state when the processor has MMX; the kernels call it when they are done. Cheap
// and harmless everywhere.
void EMMS();
