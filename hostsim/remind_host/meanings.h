// What remind-host prints beside the module's bare numbers: the answers of 外部接口_通知 and the
// message codes the module shows. The host has texts of its own for the codes; these are the
// stand-in's, kept in one table that docs/integrator.md is generated from.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// "3 posted"; an answer the module never gives reads "<n> unexpected".
std::string AnswerWithMeaning(std::int32_t answer);
// The meaning of a message code, or "" for a code the module does not use.
const char* MessageMeaning(const std::string& code);

struct Meaning {
  const char* code;
  const char* text;
};
std::vector<Meaning> MessageMeanings();  // in the table's order
