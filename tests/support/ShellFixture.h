// Test fixture for the application shell: a headless backend installed as the platform, a
// fresh application object and shell globals, and a temporary game folder that is the program
// folder (and the current folder) for the test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/HeadlessBackend.h"

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a file (binary, as given) into the game folder.
  void WriteGameFile(const std::string& name, const std::string& bytes);
  std::string ReadGameFile(const std::string& name);
  void MakeGameFolder(const std::string& name);
  // Runs InitInstance; on success a window exists and g_mainWnd is set.
  bool StartApp();
  // Posts a platform event and dispatches everything pending.
  void Deliver(const PlatformEvent& event);

  CHeadlessBackend m_backend;
  std::string m_folder;  // with a trailing '/'

 private:
  std::string m_oldCwd;
};

// Destroys and rebuilds g_theApp and resets every shell global to its start value.
void ResetShellGlobals();
