#include "sound/Fsound.h"

#include "sound/FsoundShared.h"
#include "sound/SoundCheck.h"

#include <emscripten.h>

#include <climits>
#include <cstdio>
#include <string>

// The sound layer over the browser's Web Audio. The checks and limits are the desktop's; the
// bytes that pass them go to the browser, which decodes every sound whole, in the background:
// a play asked for before its sound is decoded starts once it is, and a sound the browser cannot
// decode gets its line when that is known and plays nothing. Browsers let a page make sound only
// after the player's first click or key; until then the sounds play unheard.
//
// Limits: the page stops only with its tab, so nothing here is closed but by FSOUND_Close.

struct FsoundSample {
    bool inUse;
    bool repeats;
    const char* path; // the caller's text, for a line once decoding has failed or run long
    int serial;       // which load this is, so that a decoding that ends late is known for stale
    bool dropped;     // the browser could not decode it, or it ran too long: it plays nothing
};

using FsoundShared::logCall;
using FsoundShared::readSoundFile;
using FsoundShared::refuse;

namespace {

constexpr int sampleCapacity = 256;
constexpr int channelCapacity = 256;
// A channel handle is serial * handleBase + channel + 1, so a handle names one play, not a channel.
constexpr int handleBase = 512;

struct Layer {
    bool initCalled;
    bool started; // a Web Audio context is there
    int channelCount;
    int serial;   // counts plays and loads across the whole run
    int latest[channelCapacity]; // handle of the latest play on each channel; 0 for none
};

Layer layer;
FsoundSample samples[sampleCapacity];

int nextSerial()
{
    if (++layer.serial >= INT_MAX / handleBase)
        layer.serial = 1;
    return layer.serial;
}

} // namespace

// The browser's side: one context, its decoded buffers by slot and its playing sources by channel.
// A meter after the output tells whether anything is heard.
EM_JS(int, webAudioStart, (), {
    var Context = typeof window !== 'undefined' ? (window.AudioContext || window.webkitAudioContext) : null;
    if (!Context)
        return 0;
    var audio = {context: new Context(), buffers: [], loads: [], channels: []};
    audio.output = audio.context.createGain();
    audio.output.connect(audio.context.destination);
    audio.meter = audio.context.createAnalyser();
    audio.output.connect(audio.meter);
    audio.level = function() {
        var samples = new Float32Array(audio.meter.fftSize);
        audio.meter.getFloatTimeDomainData(samples);
        var sum = 0;
        for (var i = 0; i < samples.length; ++i)
            sum += samples[i] * samples[i];
        return Math.sqrt(sum / samples.length);
    };
    var wake = function() {
        if (audio.context.state !== 'running' && audio.context.state !== 'closed')
            audio.context.resume();
    };
    ['mousedown', 'mouseup', 'keydown', 'keyup', 'touchend'].forEach(function(name) {
        window.addEventListener(name, wake, true);
    });
    Module['orvandelAudio'] = audio;
    return 1;
});

EM_JS(void, webAudioStartSource, (int channel), {
    var audio = Module['orvandelAudio'];
    var play = audio.channels[channel];
    var buffer = play ? audio.buffers[play.slot] : null;
    if (!play || play.source || !buffer)
        return;
    var source = audio.context.createBufferSource();
    source.buffer = buffer;
    source.loop = play.loop;
    source.connect(audio.output);
    source.onended = function() {
        if (audio.channels[channel] === play)
            audio.channels[channel] = null;
    };
    play.source = source;
    source.start();
});

// Decoding ends in the background; the layer hears of it through orvandelSoundDecoded.
EM_JS(void, webAudioDecode, (int slot, int serial, const unsigned char* bytes, int size), {
    var audio = Module['orvandelAudio'];
    audio.buffers[slot] = null;
    audio.loads[slot] = serial;
    var copy = HEAPU8.slice(bytes, bytes + size).buffer;
    var done = function(buffer) {
        if (audio.loads[slot] !== serial)
            return;
        audio.buffers[slot] = buffer;
        Module['_orvandelSoundDecoded'](slot, serial, buffer ? buffer.duration : -1);
        if (!audio.buffers[slot] || audio.loads[slot] !== serial)
            return;
        for (var channel = 0; channel < audio.channels.length; ++channel) {
            var play = audio.channels[channel];
            if (play && play.slot === slot && !play.source)
                webAudioStartSource(channel);
        }
    };
    audio.context.decodeAudioData(copy).then(done, function() { done(null); });
});

EM_JS(void, webAudioPlay, (int slot, int channel, int loop), {
    var audio = Module['orvandelAudio'];
    audio.channels[channel] = {slot: slot, loop: !!loop, source: null};
    webAudioStartSource(channel);
});

EM_JS(int, webAudioStop, (int channel), {
    var audio = Module['orvandelAudio'];
    var play = audio.channels[channel];
    audio.channels[channel] = null;
    if (!play)
        return 0;
    if (play.source)
        play.source.stop();
    return 1;
});

EM_JS(int, webAudioBusy, (int channel), {
    return Module['orvandelAudio'].channels[channel] ? 1 : 0;
});

EM_JS(void, webAudioForget, (int slot), {
    var audio = Module['orvandelAudio'];
    audio.buffers[slot] = null;
    audio.loads[slot] = 0;
    for (var channel = 0; channel < audio.channels.length; ++channel) {
        var play = audio.channels[channel];
        if (play && play.slot === slot) {
            if (play.source)
                play.source.stop();
            audio.channels[channel] = null;
        }
    }
});

EM_JS(void, webAudioClose, (), {
    var audio = Module['orvandelAudio'];
    for (var channel = 0; channel < audio.channels.length; ++channel)
        if (audio.channels[channel] && audio.channels[channel].source)
            audio.channels[channel].source.stop();
    audio.channels = [];
    audio.buffers = [];
    audio.loads = [];
});

// The browser has decoded a slot's sound (seconds long) or could not (seconds < 0). A sound played
// once that runs past the limit is dropped, as the desktop drops it once decoded.
extern "C" EMSCRIPTEN_KEEPALIVE void orvandelSoundDecoded(int slot, int serial, double seconds)
{
    if (slot < 0 || slot >= sampleCapacity || !samples[slot].inUse || samples[slot].serial != serial)
        return;
    FsoundSample& sample = samples[slot];
    if (seconds < 0)
        refuse(sample.path, "");
    else if (!sample.repeats && seconds > SoundCheck::maxWholeSeconds + 1)
        refuse(sample.path, SoundCheck::tooLong(seconds, " once decoded"));
    else
        return;
    sample.dropped = true;
    webAudioForget(slot);
}

namespace {

FsoundSample* claimSlot(int slot)
{
    if (slot == fsoundAnyFree) {
        for (FsoundSample& sample : samples)
            if (!sample.inUse)
                return &sample;
        return nullptr;
    }
    if (slot < 0 || slot >= sampleCapacity)
        return nullptr;
    if (layer.started)
        webAudioForget(slot);
    samples[slot] = FsoundSample{};
    return &samples[slot];
}

} // namespace

void FSOUND_SetMinHardwareChannels(int minimum)
{
    logCall("FSOUND_SetMinHardwareChannels %d", minimum);
}

bool FSOUND_Init(int mixRate, int maxChannels, unsigned flags)
{
    logCall("FSOUND_Init %d %d %u", mixRate, maxChannels, flags);
    if (layer.initCalled)
        return layer.started;
    layer.initCalled = true;
    layer.channelCount = maxChannels < 1 ? 1 : maxChannels > channelCapacity ? channelCapacity : maxChannels;
    layer.started = webAudioStart() != 0;
    if (!layer.started)
        std::fprintf(stderr, "No audio device (no Web Audio here): playing without sound\n");
    return layer.started;
}

FsoundSample* FSOUND_Sample_Load(int slot, const char* path, unsigned mode, int offset, int length)
{
    logCall("FSOUND_Sample_Load %d %s %u %d %d", slot, path ? path : "(null)", mode, offset, length);
    if (!path || offset != 0 || length != 0)
        return nullptr;
    FsoundSample* sample = claimSlot(slot);
    if (!sample)
        return nullptr;
    const bool repeats = (mode & fsoundRepeat) != 0;
    std::string bytes;
    if (!readSoundFile(path, repeats, bytes))
        return nullptr;
    if (layer.started) {
        std::string why;
        if (SoundCheck::inspect(bytes.data(), bytes.size(), !repeats, why) == SoundCheck::Kind::Unusable) {
            if (!why.empty())
                refuse(path, why);
            return nullptr;
        }
    }
    *sample = FsoundSample{true, repeats, path, nextSerial(), false};
    if (layer.started)
        webAudioDecode(static_cast<int>(sample - samples), sample->serial,
                       reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    return sample;
}

int FSOUND_PlaySound(int channel, FsoundSample* sample)
{
    const bool owned = sample >= samples && sample < samples + sampleCapacity && sample->inUse;
    logCall("FSOUND_PlaySound %d %d", channel, sample ? static_cast<int>(sample - samples) : -1);
    if (!layer.started || !owned || sample->dropped)
        return 0;
    if (channel != fsoundAnyFree && (channel < 0 || channel >= layer.channelCount))
        return 0;
    int used = channel;
    for (int c = 0; used == fsoundAnyFree && c < layer.channelCount; ++c)
        if (!webAudioBusy(c))
            used = c;
    if (used == fsoundAnyFree)
        return 0;
    webAudioStop(used);
    webAudioPlay(static_cast<int>(sample - samples), used, sample->repeats ? 1 : 0);
    const int handle = nextSerial() * handleBase + used + 1;
    layer.latest[used] = handle;
    return handle;
}

bool FSOUND_StopSound(int channelHandle)
{
    logCall("FSOUND_StopSound %d", channelHandle);
    if (!layer.started || channelHandle <= 0)
        return false;
    const int channel = channelHandle % handleBase - 1;
    if (channel < 0 || channel >= layer.channelCount || layer.latest[channel] != channelHandle)
        return false;
    layer.latest[channel] = 0;
    return webAudioStop(channel) != 0;
}

void FSOUND_Close()
{
    logCall("FSOUND_Close");
    if (layer.started)
        webAudioClose();
    for (FsoundSample& sample : samples)
        sample = FsoundSample{};
    const int serial = layer.serial;
    layer = Layer{};
    layer.serial = serial;
}
