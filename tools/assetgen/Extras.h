#pragma once
// The generated assets that are not manifest pictures: particle property
// lists, bitmap fonts and sounds.

#include "Canvas.h"

#include <string>
#include <vector>

namespace assetgen {

// Writes `data` to root/rel, creating directories. False on failure (message in `err`).
bool writeFile(const std::string& root, const std::string& rel, const std::string& data,
               std::string& err);

// animation/*.plist. Returns the relative paths written.
bool writeParticles(const std::string& root, std::vector<std::string>& written, std::string& err);

// ranking/12.fnt and ranking/14.fnt with their page pictures.
bool writeBitmapFonts(const std::string& root, Fonts& fonts, std::vector<std::string>& written,
                      std::string& err);

// music/*: short tones and the background loop, all as RIFF WAVE data.
bool writeSounds(const std::string& root, std::vector<std::string>& written, std::string& err);

}  // namespace assetgen
