// The loader movie the player writes out to play a Flash Video file: a compressed SWF 7 movie of
// 550 by 400 pixels whose one frame plays the video named by its `fileName` variable in a video
// object over the whole stage. Its bytes are those tools/moviegen writes, embedded by the build.
#pragma once

#include <cstdint>
#include <span>

std::span<const uint8_t> LoaderMovie();
