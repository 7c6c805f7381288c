/*
 * Pulls interleaved float samples from an stb_vorbis handle and folds them into one channel. The
 * stream owns the handle from open() until its destructor closes it, and read() and seek() share
 * the handle's single position, so each read goes on from where the last call left it.
 */
#include "platform/audio/recording_stream.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <algorithm>

#include "platform/math/mathf.h"

namespace qz {

std::unique_ptr<RecordingStream> RecordingStream::open(const std::string& file, float gain) {
  int error = 0;
  stb_vorbis* f = stb_vorbis_open_filename(file.c_str(), &error, nullptr);
  if (!f) return nullptr;
  const stb_vorbis_info info = stb_vorbis_get_info(f);
  if (info.channels <= 0 || info.sample_rate == 0) {
    stb_vorbis_close(f);
    return nullptr;
  }
  return std::unique_ptr<RecordingStream>(new RecordingStream(f, info.channels, int(info.sample_rate),
                                                              stb_vorbis_stream_length_in_samples(f), gain));
}

RecordingStream::~RecordingStream() { stb_vorbis_close(file_); }

size_t RecordingStream::read(float* out, size_t count) {
  // The decoder is told the total number of floats, not frames: 512 stereo frames need 1024.
  interleaved_.resize(count * size_t(channels_));
  const int got = stb_vorbis_get_samples_float_interleaved(file_, channels_, interleaved_.data(),
                                                           int(interleaved_.size()));
  const size_t frames = got > 0 ? size_t(got) : 0;
  for (size_t i = 0; i < frames; ++i) {
    float sum = 0.f;
    for (int c = 0; c < channels_; ++c) sum += interleaved_[i * size_t(channels_) + size_t(c)];
    // Gain comes after averaging: 0.6 and 0.2 give 0.4, and a gain of 3 makes 1.2, clamped to 1.
    out[i] = Mathf::clamp(sum / float(channels_) * gain_, -1.f, 1.f);
  }
  return frames;
}

bool RecordingStream::seek(size_t sample) {
  return sample == 0 ? stb_vorbis_seek_start(file_) != 0 : stb_vorbis_seek(file_, unsigned(sample)) != 0;
}

}  // namespace qz
