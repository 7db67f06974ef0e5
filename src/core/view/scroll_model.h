#pragma once
// Value rules of the program's own scroll bars: clamping, arrow steps, track
// paging and the thumb's place on the track, in whole pixels along the bar.
// Pure functions so that the widgets only draw and forward the mouse.

#include <cstdint>

namespace kavro {

// Lengths along the bar's axis: the two arrow buttons and the thumb keep
// their lengths whatever the range; the track takes the rest.
struct ScrollMetrics {
    int arrowLength = 17;
    int thumbLength = 37;
};

// First repeat after a press, then the arrow and track repeat intervals (ms).
inline constexpr int kScrollRepeatDelayMs = 300;
inline constexpr int kScrollArrowRepeatMs = 30;
inline constexpr int kScrollTrackRepeatMs = 50;
// How long a pressed track part stays dark after the repeat ends (ms).
inline constexpr int kScrollHighlightResetMs = 50;

// Brings v into min..max, only while min < max; an empty or inverted range
// keeps v as given.
std::int32_t clampScrollValue(std::int32_t min, std::int32_t max, std::int32_t v);

// Length over which the thumb travels; never negative.
int scrollTrackLength(int barLength, const ScrollMetrics& m);

// Distance of the thumb from the end of the min arrow for a value, 0..track.
// The min end for an empty range or a track of no length.
int thumbOffsetOfValue(std::int32_t min, std::int32_t max, std::int32_t value, int track);

// Keeps a dragged thumb on the track.
int clampThumbOffset(int offset, int track);

// Value of a thumb dropped at offset: the nearest step, halves going up;
// offset 0 gives min, offset track gives max. A track of no length or an
// empty range leaves current as it is.
std::int32_t valueOfThumbOffset(std::int32_t min, std::int32_t max, int offset, int track,
                                std::int32_t current);

// One arrow step or one page toward min or max. Moves only from inside the
// range and only by a positive step; the result is clamped to the range.
std::int32_t stepScrollValue(std::int32_t min, std::int32_t max, std::int32_t value,
                             std::int32_t step, bool towardMax);

// Whether a step could move the value at all; a press that cannot move it
// starts no repeat, so a zero step never redraws in a loop.
bool scrollStepCanMove(std::int32_t min, std::int32_t max, std::int32_t value, std::int32_t step,
                       bool towardMax);

}  // namespace kavro
