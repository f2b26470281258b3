// Posting a reminder for other modules: check the arguments, resolve the recipients, keep those
// who accept reminders, insert the row with its content and find it again with every value.
// Uses only the connection it is given; never touches ModuleState.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "host/host_api.h"

namespace posting {

enum PostResult : std::int32_t { kFailed = 1, kNobody = 2, kPosted = 3 };

std::int32_t PostReminder(const host::Host& host, ConnectionHandle connection, const std::string& sender,
                          const std::string& recipients, const std::string& subject, const std::string& content,
                          const std::string& programNumber, const std::string& menuNumber, std::int32_t recordId);

// Every employee number of personnel_file but the sender's, each followed by a comma; nothing
// when the query failed.
std::optional<std::string> ListOtherEmployees(const host::Host& host, ConnectionHandle connection,
                                              const std::string& sender);

}  // namespace posting
