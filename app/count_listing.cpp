/*
 * Writes one formatted line per spooled word, with its count looked up in the index by the word's
 * hashed key. The spool must rewind first and is then read to its end, unless a cancel request, a
 * missing key or a failed write stops the listing early.
 */
#include "app/count_listing.h"

#include "index/word_key.h"
#include "scan/word_scanner.h"

namespace vocabulor {

ListingResult write_counted_words(WordSpool& spool, BTreeHandle& index, const LineFormat& format,
                                  OutputStream& output, const CancelRequest* cancel) {
  if (!spool.rewind()) return ListingResult::SpoolFailed;
  char word[kMaxWordLength + 1];
  uint32_t length = 0;
  int got;
  while ((got = spool.next(word, &length)) > 0) {
    if (cancel != nullptr && cancel->requested()) return ListingResult::Cancelled;
    WordKey key;
    word_key_hash(word, static_cast<int32_t>(length), kWordKeySeed, &key);
    uint32_t count = 0;
    bool found = false;
    // Every spooled word went into the index: a missing one is a damaged index.
    if (!index.find_value(&key, &count, &found) || !found) return ListingResult::IndexFailed;
    if (!write_word_line(output, format, word, length, count)) return ListingResult::OutputFailed;
  }
  // A zero from next ends the spool normally, and any negative value is reported as a spool
  // failure.
  return got == 0 ? ListingResult::Completed : ListingResult::SpoolFailed;
}

}  // namespace vocabulor
