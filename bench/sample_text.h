#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvane::bench {

/**
 * n bytes of English-like prose: common words in Zipf-like frequencies, sentences with
 * capitals and punctuation, paragraphs of lines up to 72 columns. The same bytes on every run.
 */
std::vector<uint8_t> EnglishText(size_t n);

} // namespace orvane::bench
