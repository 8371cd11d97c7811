// The sample game that the build makes: pictures and sounds made here in code, the
// scenarios assembled from sample/*.qss, packed into the folder layout the engine reads; and
// the pictures the game shows at its waits, for the checks that play it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/SurfaceTypes.h"
#include "tools/lib/SampleArt.h"

// Every picture of the game's picture archive that is drawn as a picture (the story's, the
// message window's frames); the screens' pictures and the movie are added by WriteSampleGame.
std::vector<SamplePicture> DrawSamplePictures();

// A scenario of the game: its name in the scenario pack without extension ("START") and its
// source in the assembler's text form (tools/lib/QsxAssembler.h).
struct SampleScenario {
  std::string name;
  std::string source;
};

// Writes the game into `folder` (made when missing): the setup file "MOLDAN.SUF", the scenario
// pack "QSX" with the scenarios assembled (START first of them), the picture pack "PXM"
// (pictures, the screens' pictures and masks, the layout masks, the frame movie "OPENING.Rvm"),
// and the sound packs "WMSC" (music), "SE" (effects and interface sounds) and "VOICE" (voice
// lines). False with *error on failure.
bool WriteSampleGame(const std::string& folder, const std::vector<SampleScenario>& scenarios,
                     std::string* error);

// The places where the game waits, by name, with the 800x600 picture the window shows there as
// B, G, R, 0 bytes (keep them in step with sample/story.qss: the backgrounds, the window's
// place and the texts of the lines below are the scenario's):
//   "title"      the title screen with its buttons (none under the cursor)
//   "dialogue"   the first line of the dialogue, over the town
//   "loaded"     the same line shown again after a game saved there was loaded (the log holds
//                more pages by then, so the backlog button is enabled)
//   "answer0"    the first line after the answer "丘で夕焼けを見る", over the sky
//   "answer1"    the first line after the answer "町の屋台を回る", over the stalls
//   "river"      the question before the choice of areas, over the river
//   "area1".."area4"  the line after the red, blue or gold lantern or the moon was picked
//   "end"        the end picture, without the window
std::vector<std::string> SampleCheckpoints();
// Empty for an unknown name.
std::vector<uint8_t> ComputeSampleCheckpoint(const std::string& name);

// The choice in the window: answer 0 goes to the hill, answer 1 to the stalls.
constexpr int kSampleAnswers = 2;
// The middle of the answer's rectangle in the window's client coordinates.
void GetSampleAnswerPoint(int answer, int32_t& x, int32_t& y);
