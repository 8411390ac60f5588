/*
 * Defines the built-in English stop-word table: a fixed array of string literals sized by
 * kInternalStopListCount.
 */
#include "stopwords/internal_stop_list.h"

namespace vocabulor {

// Keep entries lower-case and in ascending byte order. The size comes from the constant, so one
// entry too many fails to compile, while one too few leaves a null pointer at the end. There are
// currently 14 rows of 6, which is 84.
const char* const InternalStopList[kInternalStopListCount] = {
    "accordance",   "according",    "all",       "also",       "and",        "another",
    "are",          "because",      "been",      "being",      "claim",      "comprises",
    "corresponding", "could",       "described", "desired",    "does",       "each",
    "embodiment",   "fig",          "figs",      "for",        "from",       "further",
    "generally",    "had",          "has",       "have",       "having",     "herein",
    "however",      "into",         "invention", "its",        "means",      "not",
    "now",          "onto",         "other",     "particularly", "preferably", "preferred",
    "present",      "provide",      "provided",  "provides",   "relatively", "respectively",
    "said",         "should",       "since",     "some",       "such",       "suitable",
    "than",         "that",         "the",       "their",      "then",       "there",
    "thereby",      "therefore",    "thereof",   "thereto",    "these",      "they",
    "this",         "those",        "thus",      "use",        "various",    "was",
    "were",         "what",         "when",      "where",      "whereby",    "wherein",
    "which",        "while",        "who",       "will",       "with",       "would",
};

}  // namespace vocabulor
