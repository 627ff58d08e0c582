# The pure sources of Qv_stream, the movie list in form data (no Windows header), shared by the
# cross build and the native form data fuzz target, which adds the platform's pure sources.
set(QV_FLASH_STREAM_SOURCES ${CMAKE_CURRENT_LIST_DIR}/FlashStream.cpp)
