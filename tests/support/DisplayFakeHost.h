// A window and game for display tests: an 800x600 canvas that presents record, repaints that go
// straight back into CDisplay::Paint, pictures and data files made in memory by name, script
// variables, a game clock and a save file of its own, and a record of ended instructions and
// warnings.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "files/SaveFile.h"
#include "graphics/Display.h"

class CDisplayFakeHost : public CDisplayWindow, public CDisplayGame {
 public:
  CDisplayFakeHost();

  void RepaintNow(const SurfaceRect& rect) override;
  uint8_t* GetCanvasPixels() override { return m_canvas.data(); }
  int32_t GetCanvasPitch() override { return kScreenWidth * 4; }
  void PresentCanvas(const SurfaceRect& rect) override { m_presents.push_back(rect); }
  bool IsClosing() override { return m_closing; }
  void ShowWarning(const char* textSjis) override { m_warnings.emplace_back(textSjis); }

  std::unique_ptr<CDibSurface> LoadSurface(const char* name, bool quiet) override;
  const char* GetShownImageName() override { return m_shownImageName.c_str(); }
  bool LoadDataFile(const char* name, std::vector<uint8_t>& out) override;
  int32_t GetScriptVariable(int32_t index) override;
  bool IsScriptSkipping() override { return m_skipping; }
  void EndInstruction() override { ++m_ended; }
  uint32_t GetGameTime() override { return m_now; }
  CSaveFile* GetSaveFile() override { return &m_saves; }

  // Canvas pixel as 0x00RRGGBB.
  uint32_t CanvasPixel(int32_t x, int32_t y) const;
  // A picture the archive gives out by name: w x h, pixel (x, y) = colour(x, y) as 0x00RRGGBB,
  // alpha plane 255 throughout when withAlpha.
  void AddPicture(const std::string& name, int32_t w, int32_t h,
                  std::function<uint32_t(int32_t, int32_t)> colour, bool withAlpha = true);

  CDisplay* m_display = nullptr;  // repaints are painted through it
  std::vector<uint8_t> m_canvas;
  std::vector<SurfaceRect> m_repaints;
  std::vector<SurfaceRect> m_presents;
  std::vector<std::string> m_loads;  // names asked for, in order
  std::map<int32_t, int32_t> m_variables;
  std::string m_shownImageName;
  std::map<std::string, std::vector<uint8_t>> m_files;  // the data archive
  std::vector<std::string> m_warnings;
  bool m_closing = false;
  bool m_skipping = false;
  uint32_t m_ended = 0;  // instructions ended
  uint32_t m_now = 0;
  CSaveFile m_saves;  // closed unless a test opens it

 private:
  struct Picture {
    int32_t w, h;
    std::function<uint32_t(int32_t, int32_t)> colour;
    bool alpha;
  };
  std::map<std::string, Picture> m_pictures;
};

// Pixel of a surface as 0x00RRGGBB, and its alpha byte (255 without plane).
uint32_t DisplayPixel(const CDibSurface& s, int32_t x, int32_t y);
uint8_t DisplayAlpha(const CDibSurface& s, int32_t x, int32_t y);
