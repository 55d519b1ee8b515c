/*
 * Turns a line of text into timed notes with frequencies. ParseNotePattern cuts the text at
 * whitespace and counts steps; it handles bars, rests and holds itself and hands other tokens to
 * NoteFrequency, which works out a semitone number and converts it to Hz. Parsing stops at the
 * first bad token, leaving the notes read so far in the result and its stepCount at 0.
 */
#include "engine/audio/note_pattern.h"

#include <cmath>

namespace engine {

bool NoteFrequency(std::string_view name, float& frequency) {
    if (name.size() < 2) return false;
    static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    const char letter = name[0];
    if (letter < 'A' || letter > 'G') return false;
    int semitone = kSemitone[letter - 'A'];
    std::size_t at = 1;
    if (name[at] == '#') {
        ++semitone;
        ++at;
    } else if (name[at] == 'b') {
        --semitone;
        ++at;
    }
    bool negative = false;
    if (at < name.size() && name[at] == '-') {
        negative = true;
        ++at;
    }
    // Exactly one digit must remain. The length test comes first, so for "C#", where at is 2,
    // nothing past the end is read.
    if (at + 1 != name.size() || name[at] < '0' || name[at] > '9') return false;
    int octave = name[at] - '0';
    if (negative) {
        if (octave != 1) return false;
        octave = -1;
    }
    // An accidental may cross the octave: Cb4 is 60 - 1 = 59, the same as B3.
    const int midi = (octave + 1) * 12 + semitone;  // C4 = 60, A4 = 69
    frequency = 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
    return true;
}

bool ParseNotePattern(std::string_view text, NotePattern& out, std::string& error) {
    out = NotePattern{};
    std::size_t at = 0;
    int step = 0;
    bool holding = false;  // the last step was a note or a hold of one
    while (at < text.size()) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n')) ++at;
        if (at >= text.size()) break;
        std::size_t end = at;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\n') ++end;
        const std::string_view token = text.substr(at, end - at);
        at = end;
        if (token == "|") continue;
        if (token == ".") {
            holding = false;
        } else if (token == "-") {
            // A rest clears holding but a bar does not, so "C4 | -" is accepted while "C4 . -"
            // fails at step 2.
            if (!holding) {
                error = "'-' at step " + std::to_string(step) + " holds nothing (no note before it)";
                return false;
            }
            ++out.notes.back().steps;
        } else {
            float frequency = 0.0f;
            if (!NoteFrequency(token, frequency)) {
                error = "'" + std::string(token) + "' at step " + std::to_string(step) +
                        " is not a note (expected a name like C4, F#3 or Bb2, '.' or '-')";
                return false;
            }
            out.notes.push_back(PatternNote{step, 1, frequency});
            holding = true;
        }
        ++step;
    }
    out.stepCount = step;
    return true;
}

}  // namespace engine
