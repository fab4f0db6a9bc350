#pragma once

#include <cstddef>
#include <string>

// A look at a sound file's bytes before the mixer decodes them. The mixer takes a header at its
// word: a 40 KB WAV declaring 1 Hz resamples to more than a gigabyte, and a small MP3 can hold
// hours. So a file must be a WAV or an MP3 whose rate and length are sane before it is decoded.
//
// Limits: WAV sample rates of 8 to 192 kHz (MP3 rates are 8 to 48 kHz by their format); a sound
// decoded whole (one played once) lasts at most 2 minutes, 21 MB once mixed. Streamed sounds have
// no length limit. The file sizes the layer accepts are in Fsound.cpp.
namespace SoundCheck {

enum class Kind { Unusable, Wav, Mp3 };

constexpr unsigned minRate = 8000;
constexpr unsigned maxRate = 192000;
constexpr double maxWholeSeconds = 120;

// What the bytes hold. whole: the sound will be decoded whole rather than streamed. When a WAV or
// an MP3 is refused, why says what is wrong in a few words ("a sample rate of 1 Hz, outside 8 to
// 192 kHz"); it stays empty for anything else, which the mixer would refuse too or is not a sound
// the layer plays.
Kind inspect(const void* bytes, size_t size, bool whole, std::string& why);

// The words for a sound of `seconds` that is too long to be decoded whole; how, if given, says
// how the length was found (" once decoded").
std::string tooLong(double seconds, const char* how = "");

} // namespace SoundCheck
