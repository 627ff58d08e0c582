# The pure sources of the SWF header reader (no Windows header), shared by the cross build and the
# native fuzz target and benchmark, which add the platform's pure sources and zlib.
set(QV_SWFINFO_PURE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/SwfHeader.cpp)
