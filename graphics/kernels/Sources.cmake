# The pure sources of the pixel kernels and the colour model, shared by the cross build and the
# native benchmark (bench/). The SSE2 and AVX2 files are built with those instructions enabled;
# everything else stays at the compiler's base instruction set, so the library runs on any
# processor.
set(QV_KERNELS_PURE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ColorModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Compose.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Pcx.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PixelRuns.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RegionRuns.cpp)
# Nothing here reads errno, so the rounding functions can compile to a single instruction.
set(QV_KERNELS_PURE_FLAGS -fno-math-errno)
set(QV_KERNELS_SSE2_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/PixelRunsSse2.cpp)
# The 32-bit Windows stack is only 4-byte aligned: realign it where SSE2 values may be spilled.
set(QV_KERNELS_SSE2_FLAGS -msse2 -mstackrealign)
# The AVX2 line blend, chosen at start-up where the processor and the system have AVX2.
set(QV_KERNELS_AVX2_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/PixelRunsAvx2.cpp)
set(QV_KERNELS_AVX2_FLAGS -mavx2 -mstackrealign)

# Gives the kernel sources their flags, for the targets of the calling folder.
function(qv_kernels_source_flags)
  set_source_files_properties(${QV_KERNELS_PURE_SOURCES}
    PROPERTIES COMPILE_OPTIONS "${QV_KERNELS_PURE_FLAGS}")
  set_source_files_properties(${QV_KERNELS_SSE2_SOURCES}
    PROPERTIES COMPILE_OPTIONS "${QV_KERNELS_SSE2_FLAGS}")
  set_source_files_properties(${QV_KERNELS_AVX2_SOURCES}
    PROPERTIES COMPILE_OPTIONS "${QV_KERNELS_AVX2_FLAGS}")
endfunction()
