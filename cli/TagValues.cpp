/*
 * Turns an analysis into the texts to be written, leaving a field unset when the analysis gives
 * nothing worth writing, and recognises wheel codes already in a comment.
 */
#include "cli/TagValues.h"

#include "notation/KeyNames.h"

#include <cmath>

namespace TagValues {

Wanted from(const TrackAnalysis& analysis, KeyFormat format)
{
    Wanted wanted;
    const bool tonal = analysis.tonality >= minTonality;
    if (tonal)
        wanted.key = format == KeyFormat::wheel ? KeyNames::wheelCode(analysis.key) : KeyNames::tagName(analysis.key);
    // The ID3 tempo frame holds a whole number; the other formats get the same.
    const long rounded = std::lround(analysis.bpm);
    // The rounded value is tested too: 127.6 gives "128", but 0.4 rounds to 0 and gives no tempo.
    if (analysis.bpm > 0 && rounded > 0)
        wanted.bpm = std::to_string(rounded);
    if (format == KeyFormat::both && tonal)
        wanted.wheelComment = KeyNames::wheelCode(analysis.key);
    return wanted;
}

bool isWheelCode(std::string_view text)
{
    if (text.size() < 2 || text.size() > 3 || (text.back() != 'A' && text.back() != 'B'))
        return false;
    // Digits before the letter must make 1 to 12 without a leading zero: "12B" passes, "08A" and
    // "13A" do not.
    const std::string_view number = text.substr(0, text.size() - 1);
    if (number.front() == '0')
        return false;
    int n = 0;
    for (const char c : number) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + (c - '0');
    }
    return n >= 1 && n <= 12;
}

} // namespace TagValues
