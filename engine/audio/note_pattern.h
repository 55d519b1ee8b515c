#pragma once
// Note patterns: a line of steps for the sound sequencer, written as text.
//
//     "C3 . . . G2 - - . | A2 . Eb3 . F#2 - . ."
//
// One token per step, separated by spaces: a note name (letter A-G, optional '#' or 'b', octave
// -1..9; A4 = 440 Hz, C4 = middle C), "." for a rest, "-" to hold the previous note one more step.
// "|" marks a bar for the reader and takes no step.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct PatternNote {
    int step = 0;            // first step of the note
    int steps = 1;           // steps it is held (1 + the holds after it)
    float frequency = 0.0f;  // [Units: Hz]
};

struct NotePattern {
    std::vector<PatternNote> notes;
    int stepCount = 0;  // steps in the pattern, rests and holds included
};

// Frequency of a note name ("A4" = 440, "C#5", "Eb3"); false when the name is not a note.
bool NoteFrequency(std::string_view name, float& frequency);

// Parses `text`; false with a message naming the faulty token and its step when it is not valid.
bool ParseNotePattern(std::string_view text, NotePattern& out, std::string& error);

}  // namespace engine
