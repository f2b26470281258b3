// The two tables of meanings; docs/integrator.md lists the messages from here.
#include "remind_host/meanings.h"

#include <iterator>

namespace {

// clang-format off
const Meaning kAnswers[] = {
    {"1", "failed"},
    {"2", "nobody to notify"},
    {"3", "posted"},
};
// clang-format on

// clang-format off
const Meaning kMessages[] = {
    {"001_002_00001", "no connection (0)"},
    {"001_006_00047", "the recipient list is empty"},
    {"001_006_00048", "the program number is empty"},
    {"001_006_00049", "the menu number is empty"},
    {"001_006_00050", "the record id is 0"},
    {"001_012_00007", "the post failed: a statement over the packet limit, a list longer than 收件人, or the insert"},
    {"001_012_00035", "the new row was not found with the values inserted (a cut row is removed)"},
    {"001_012_00037", "the reminder's row cannot be read, or acknowledging it failed"},
};
// clang-format on

template <size_t N>
const char* Find(const Meaning (&table)[N], const std::string& code) {
  // The code is a std::string, so this compares text, not pointers.
  for (const Meaning& m : table)
    if (code == m.code) return m.text;
  // An empty string rather than null lets callers test the first character or build a std::string
  // without a null check.
  return "";
}

}  // namespace

std::string AnswerWithMeaning(std::int32_t answer) {
  // For example, 3 gives "3 posted", while 7 is not in the table and gives "7 unexpected".
  const char* text = Find(kAnswers, std::to_string(answer));
  return std::to_string(answer) + " " + (*text ? text : "unexpected");
}

const char* MessageMeaning(const std::string& code) { return Find(kMessages, code); }

// The vector is a copy, but its pointers refer to string literals, so they stay valid after it is
// gone.
std::vector<Meaning> MessageMeanings() { return std::vector<Meaning>(std::begin(kMessages), std::end(kMessages)); }
