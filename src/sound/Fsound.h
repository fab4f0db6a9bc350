#pragma once

// The small sound library the bank talks to, in the FSOUND call shape, over SDL2_mixer.
// All calls come from the one program thread; mixing runs on SDL's audio thread. The browser's
// edition has the same calls over Web Audio (Fsound.web.cpp), which decodes every sound whole
// after its load has returned; what it cannot decode gets its line then and plays nothing.
//
// When no audio device can be opened (a server, a container, CI) the layer still starts
// "silently": loading a file that could be read hands out a handle, loading one that does not gives
// null, and playing returns 0 and sounds nothing. The game then runs as usual, quiet, and no
// play prints anything. One line on standard error says why the sound is off.

// A loaded file; owned by the layer from FSOUND_Sample_Load until FSOUND_Close.
struct FsoundSample;

// Load modes: a set of bits. Without fsoundRepeat a sample plays once.
constexpr unsigned fsoundOnce = 1;
constexpr unsigned fsoundRepeat = 2;
// Slot or channel argument meaning "the first free one".
constexpr int fsoundAnyFree = -1;

// The mixer has only software channels; recorded and otherwise ignored.
void FSOUND_SetMinHardwareChannels(int minimum);

// Opens the audio device at mixRate (Hz) with maxChannels effect channels (1 to 256); the
// repeating track streams beside them. flags are reserved, 0. Returns false when there is no
// device; the layer then runs silently until FSOUND_Close. A second call while started is ignored.
bool FSOUND_Init(int mixRate, int maxChannels, unsigned flags);

// Loads a whole file (WAV or MP3) into the slot (fsoundAnyFree, or 0 to 255, replacing what it
// held). offset and length must be 0. A repeating sample is only opened and checked here and is
// decoded while it plays, so a long track costs nothing at start-up. Null when the file is
// missing or cannot be decoded, or when no slot is left. Only a regular file is read, of at most
// 4 MB for a sample played once and 32 MB for a repeat, with a sane rate and, played once, at
// most 2 minutes long (SoundCheck, and again once decoded); a file refused for one of these prints
// one line saying why, "Couldn't load sound <path> (<why>)".
FsoundSample* FSOUND_Sample_Load(int slot, const char* path, unsigned mode, int offset, int length);

// Starts the sample on a free effect channel (channel fsoundAnyFree) or on the given one, and
// returns a channel handle, never 0; returns 0 when nothing was started (null sample, silent
// layer, no free channel). A repeating sample streams when the stream is free and otherwise
// plays on an effect channel like any other, so repeats overlap too.
int FSOUND_PlaySound(int channel, FsoundSample* sample);

// Silences the channel of that handle. A handle whose sound has ended and whose channel has since
// been reused, 0, or any unknown value does nothing. Returns whether a sound was stopped.
bool FSOUND_StopSound(int channelHandle);

// Stops every sound, frees every sample (their handles become invalid) and closes the device.
// Safe when never started, and twice.
void FSOUND_Close();
