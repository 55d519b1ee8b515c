/*
 * Binds the parts of a sound definition to their field names and reports unusable values. Each
 * Fields method binds its members before checking them, since the checks look at the values just
 * read; single ranges are tested first, then rules that depend on more than one field. The checks
 * written out here run only while reading, so writing a definition reports nothing through them.
 */
#include "engine/audio/sound_definition.h"

#include <sstream>

#include "engine/audio/note_pattern.h"

namespace engine {

namespace {

// A cut-off or frequency that is either 0 (off) or within [min, max].
void RequireOffOrRange(Binder& b, const char* name, float v, float min, float max) {
    // Exactly 0 is accepted although it lies below min; NaN matches neither test and is reported.
    // With limits 10 and 20000, 0 and 10 pass and 5 does not.
    if (!b.Reading() || v == 0.0f || (v >= min && v <= max)) return;
    std::ostringstream s;
    s << "value " << v << " is outside [" << min << ", " << max << "] (0 turns it off)";
    b.Problem(name, s.str());
}

}  // namespace

void SoundEnvelope::Fields(Binder& b) {
    b("attack", attack);
    b("decay", decay);
    b("sustain", sustain);
    b("release", release);
    b.RequireRange("attack", attack, 0.0f, 10.0f);
    b.RequireRange("decay", decay, 0.0f, 10.0f);
    b.RequireRange("sustain", sustain, 0.0f, 1.0f);
    b.RequireRange("release", release, 0.0f, 10.0f);
}

void SoundLayer::Fields(Binder& b) {
    b("kind", kind);
    b("wave", wave);
    b("frequency", frequency);
    b("frequencyEnd", frequencyEnd);
    b("sweep", sweep);
    b("duty", duty);
    b("start", start);
    b("length", length);
    b("gain", gain);
    b("envelope", envelope);
    b("lowPass", lowPass);
    b("lowPassEnd", lowPassEnd);
    b("highPass", highPass);
    b.RequireRange("frequency", frequency, 1.0f, 20000.0f);
    RequireOffOrRange(b, "frequencyEnd", frequencyEnd, 1.0f, 20000.0f);
    b.RequireRange("duty", duty, 0.01f, 0.99f);
    b.RequireRange("start", start, 0.0f, kMaxSoundSeconds);
    b.RequireRange("length", length, 0.0f, kMaxSoundSeconds);
    b.RequireRange("gain", gain, 0.0f, 4.0f);
    RequireOffOrRange(b, "lowPass", lowPass, 10.0f, 20000.0f);
    RequireOffOrRange(b, "lowPassEnd", lowPassEnd, 10.0f, 20000.0f);
    RequireOffOrRange(b, "highPass", highPass, 10.0f, 20000.0f);
    // lowPassEnd passes its own range check, but with lowPass at 0 the filter is off and there is
    // nothing to sweep from.
    if (b.Reading() && lowPassEnd != 0.0f && lowPass == 0.0f)
        b.Problem("lowPassEnd", "a low-pass sweep needs a start cut-off (lowPass)");
}

void SoundTrack::Fields(Binder& b) {
    b("instrument", instrument);
    b("pattern", pattern);
    b("gate", gate);
    b("gain", gain);
    b.RequireRange("gate", gate, 0.01f, 1.0f);
    b.RequireRange("gain", gain, 0.0f, 4.0f);
    if (b.Reading()) {
        // The parsed notes are thrown away; parsing here brings errors out at load time. Empty
        // text or a lone "|" parses but gives 0 steps, hence the second test.
        NotePattern parsed;
        std::string error;
        if (!ParseNotePattern(pattern, parsed, error)) {
            b.Problem("pattern", error);
        } else if (parsed.stepCount == 0) {
            b.Problem("pattern", "the pattern has no steps");
        }
    }
}

void SoundSequence::Fields(Binder& b) {
    b("tempo", tempo);
    b("stepsPerBeat", stepsPerBeat);
    b("tracks", tracks);
    // Values inside both ranges keep the divisor in StepSeconds above zero: 120 and 4 give 0.125 s
    // a step, 400 and 16 about 0.009 s.
    b.RequireRange("tempo", tempo, 20.0f, 400.0f);
    b.RequireRange("stepsPerBeat", stepsPerBeat, 1, 16);
}

void SoundDefinition::Fields(Binder& b) {
    b("duration", duration);
    b("gain", gain);
    b("peak", peak);
    b("seed", seed);
    b("loop", loop);
    b("lowPass", lowPass);
    b("layers", layers);
    b("sequence", sequence);
    b.RequireRange("duration", duration, 0.0f, kMaxSoundSeconds);
    b.RequireRange("gain", gain, 0.0f, 4.0f);
    RequireOffOrRange(b, "peak", peak, 0.01f, 1.0f);
    RequireOffOrRange(b, "lowPass", lowPass, 10.0f, 20000.0f);
    // The sequence has no tracks by default, so leaving it out counts as having none.
    if (b.Reading() && layers.empty() && sequence.tracks.empty())
        b.Problem("layers", "a sound needs at least one layer or a sequence track");
}

}  // namespace engine
