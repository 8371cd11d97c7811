// The sample game's frame movie "OPENING.Rvm": the sun rising over the sea, 24 frames at 12 a
// second, key frames first and then delta frames, with the bell on effect channel 0 at the start.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/lib/RvmWriter.h"

constexpr uint32_t kSampleMovieFrames = 24;

// Frame n (1..kSampleMovieFrames) as the movie shows it.
RvmPicture DrawSampleMovieFrame(uint32_t frame);
std::vector<uint8_t> MakeSampleMovie();
