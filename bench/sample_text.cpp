/*
 * Builds sample prose by drawing words at random, favouring those early in the list, and wrapping
 * them into lines, sentences and paragraphs. Whole paragraphs are added until the requested length
 * is reached, and the surplus is then cut off. One fixed-seed generator serves the choice of
 * words, the lengths and the punctuation, so a change to the list or to the order of draws changes
 * the text.
 */
#include "sample_text.h"

#include <cctype>
#include <cstring>
#include <random>
#include <string>

namespace orvane::bench {

namespace {

// Most frequent first; a word's weight falls with its rank as in real prose.
constexpr const char* kWords[] = {
    "the",        "of",       "and",     "to",      "a",        "in",        "is",
    "it",         "that",     "was",     "he",      "for",      "on",        "are",
    "with",       "as",       "his",     "they",    "be",       "at",        "one",
    "have",       "this",     "from",    "or",      "had",      "by",        "not",
    "but",        "what",     "some",    "we",      "can",      "out",       "other",
    "were",       "all",      "there",   "when",    "up",       "use",       "your",
    "how",        "said",     "an",      "each",    "she",      "which",     "do",
    "their",      "time",     "if",      "will",    "way",      "about",     "many",
    "then",       "them",     "would",   "like",    "so",       "these",     "her",
    "long",       "make",     "thing",   "see",     "him",      "two",       "has",
    "look",       "more",     "day",     "could",   "go",       "come",      "did",
    "number",     "sound",    "no",      "most",    "people",   "my",        "over",
    "know",       "water",    "than",    "call",    "first",    "who",       "may",
    "down",       "side",     "been",    "now",     "find",     "door",      "room",
    "stone",      "corridor", "dark",    "light",   "torch",    "wall",      "stairs",
    "passage",    "ancient",  "beneath", "silver",  "gold",     "dragon",    "guard",
    "narrow",     "hall",     "chamber", "floor",   "shadow",   "cold",      "iron",
    "gate",       "through",  "under",   "before",  "after",    "again",     "small",
    "great",      "old",      "against", "between", "without",  "another",   "nothing",
    "everything", "toward",   "behind",  "quietly", "suddenly", "carefully", "remembered",
    "travellers", "mountain", "village", "river",   "forest",   "castle",    "treasure",
    "warning",    "journey",  "evening", "morning",
};
// Taken from the array, so words can be added freely, but each one changes the total weight and
// with it the picks.
constexpr size_t kWordCount = sizeof kWords / sizeof kWords[0];

} // namespace

std::vector<uint8_t> EnglishText(size_t n)
{
    std::mt19937 rng(20261222);
    // Cumulative weights 1/(rank + 2), scaled to integers.
    std::vector<uint32_t> cumulative(kWordCount);
    uint32_t total = 0;
    for (size_t k = 0; k < kWordCount; ++k)
        cumulative[k] = total += uint32_t(1000000 / (k + 2));
    // Finds the first running sum above the pick. The sums begin 500000, 833333, so a pick of
    // 600000 passes the first and gives "of". The pick is below total, which is the last sum, so
    // the search ends inside the list.
    auto word = [&]() -> std::string {
        const uint32_t pick = rng() % total;
        size_t k = 0;
        while (cumulative[k] <= pick)
            ++k;
        return kWords[k];
    };

    std::vector<uint8_t> out;
    out.reserve(n + 100);
    size_t column = 0;
    auto put = [&](const std::string& text) {
        // The 1 is for the space before the word: at column 66 a word of five letters just fits in
        // 72, and one of six starts a new line. Punctuation is already attached, so it counts as
        // well.
        if (column + text.size() + 1 > 72) {
            out.push_back('\n');
            column = 0;
        } else if (column != 0) {
            out.push_back(' ');
            ++column;
        }
        out.insert(out.end(), text.begin(), text.end());
        column += text.size();
    };
    while (out.size() < n) {
        const unsigned sentences = 3 + rng() % 5;
        for (unsigned s = 0; s < sentences; ++s) {
            // From 4 to 17 words, so the capitalised first word is never also the last.
            const unsigned words = 4 + rng() % 14;
            for (unsigned k = 0; k < words; ++k) {
                std::string w = word();
                if (k == 0)
                    w[0] = char(std::toupper(static_cast<unsigned char>(w[0])));
                if (k + 1 == words)
                    w += rng() % 6 == 0 ? "?" : ".";
                else if (rng() % 9 == 0)
                    w += ",";
                put(w);
            }
        }
        out.insert(out.end(), {'\n', '\n'});
        // Without this the next paragraph would begin with a space or an extra line break.
        column = 0;
    }
    // The cut can fall in the middle of a word.
    out.resize(n);
    return out;
}

} // namespace orvane::bench
