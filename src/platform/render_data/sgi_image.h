#pragma once
// SGI images (.rgb, .rgba, .bw: the textures of the car models in torcs-data): 8-bit channels,
// stored plain or run-length encoded. No library in Debian that the game already uses reads
// them, and the format is small.
#include <cstdint>
#include <string>
#include <vector>

namespace qz {

struct SgiImage {
  int width = 0, height = 0;
  int channels = 0;                // as stored: 1 grey, 2 grey + alpha, 3 RGB, 4 RGBA
  std::vector<uint8_t> rgba;       // width * height * 4, bottom row first (as stored)
  bool hasTransparency = false;    // some alpha below 255
};

// Decodes an SGI file held in memory; false with `error` set when it is not one or is damaged
// (every offset and run is checked against the data, so a bad file cannot read out of bounds).
bool decodeSgi(const uint8_t* data, size_t size, SgiImage& out, std::string& error);
bool readSgiFile(const std::string& path, SgiImage& out, std::string& error);

}  // namespace qz
