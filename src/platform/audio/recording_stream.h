#pragma once
// A packaged recording (OGG Vorbis) decoded a piece at a time, so that a long clip (music)
// starts playing without the whole file being decoded first. Samples come out mono (the
// channels averaged), at the recording's own rate, with the clip's gain applied.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

struct stb_vorbis;

namespace qz {

class RecordingStream {
 public:
  // The file opened (its headers read, nothing decoded); null when it cannot be read.
  static std::unique_ptr<RecordingStream> open(const std::string& file, float gain);
  ~RecordingStream();
  RecordingStream(const RecordingStream&) = delete;
  RecordingStream& operator=(const RecordingStream&) = delete;

  int sampleRate() const { return rate_; }
  size_t length() const { return length_; }  // samples in the whole recording
  // The next samples, up to `count`, into `out` (in [-1, 1]); fewer at the end, 0 past it.
  size_t read(float* out, size_t count);
  // Back to `sample` (0: the start); false when the file refuses.
  bool seek(size_t sample);

 private:
  RecordingStream(stb_vorbis* file, int channels, int rate, size_t length, float gain)
      : file_(file), channels_(channels), rate_(rate), length_(length), gain_(gain) {}
  stb_vorbis* file_;
  int channels_, rate_;
  size_t length_;
  float gain_;
  std::vector<float> interleaved_;
};

}  // namespace qz
