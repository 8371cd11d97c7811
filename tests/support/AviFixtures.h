// AVI movies for tests, made by the ffmpeg program from its test picture and a sine tone (once per
// build folder, shared by the test programs), and the test picture itself as a reference.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The movies: 160x120 pictures at 24 frames a second and a 440 Hz tone at 22050 Hz mono.
enum class AviFixture {
  kPictureAndSound,  // one second of both
  kPictureOnly,      // half a second of pictures
  kSoundOnly,        // half a second of sound
  kTruncated,        // the first of them cut off after 60% of its bytes
  kNotAvi,           // a WAVE file renamed: FFmpeg reads it, but it is no AVI
  kDamaged,          // the first of them with noise in place of everything after its headers
};

// The movie's host path (a file in the build folder); empty when ffmpeg failed.
std::string AviFixturePath(AviFixture fixture);
// Its bytes.
std::vector<uint8_t> AviFixtureBytes(AviFixture fixture);

// The first test picture scaled to width x height, 4 bytes a pixel B, G, R, x; empty when
// ffmpeg failed.
std::vector<uint8_t> AviTestPicture(int32_t width, int32_t height);

// Mean absolute difference of the colour bytes of two pictures of the same size (the fourth
// byte of each pixel is not compared); 255 when the sizes differ.
double PictureDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);
