// The sample game that the build makes: pictures drawn here in code, the START scenario
// assembled from sample/start.qss, packed into the folder layout the engine reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A picture as B, G, R, A bytes, top row first.
struct SamplePicture {
  std::string name;  // the file name in the picture archive
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> bgra;
  bool withAlpha = false;  // stored with its alpha (the message window's frames)
};

// The sample's pictures: "SKY.pxq" and "TOWN.pxq" (800x600), "EMBLEM.pxq" (240x240), and the
// message window's frame "MSGFRAME.pxq" with its frame pictures "FW000.pxq" (plain) and
// "FW001.pxq" (with the speaker's name tab), 720x140 and half transparent.
std::vector<SamplePicture> DrawSamplePictures();

// Writes the game into `folder` (made when missing): the setup file "MOLDAN.SUF", the scenario
// pack "QSX" with START assembled from `scenarioSource`, the picture pack "PXM" (with the frame
// movie "OPENING.Rvm", tools/lib/SampleMovie.h), and the sound
// packs "WMSC" (a music loop), "SE" (an effect) and "VOICE" (a voice line). False with *error on
// failure.
bool WriteSampleGame(const std::string& folder, const std::string& scenarioSource,
                     std::string* error);

// The 800x600 picture that sample/start.qss leaves shown, as B, G, R, 0 bytes, computed from the
// pictures and the drawing steps the scenario ends with, and with the message window as the
// scenario leaves it: its first page of dialogue typed, waiting for a click (keep the two in
// step: the window's place, text area, name and dialogue below are the scenario's).
std::vector<uint8_t> ComputeSampleFinalPicture();

// The choice the dialogue ends with: answer 0 goes to see the sky, answer 1 back to the town.
constexpr int kSampleAnswers = 2;
// The middle of the answer's rectangle on the screen (keep in step with start.qss).
void GetSampleAnswerPoint(int answer, int32_t& x, int32_t& y);
// The picture the answer leads to, with the message window gone, as B, G, R, 0 bytes.
std::vector<uint8_t> ComputeSampleAnswerPicture(int answer);
