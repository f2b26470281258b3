// Where a post stands in the host's trail and the host messages it shows, named once.
#pragma once

namespace posting {

// The host's trail: bytes, spacing and how often each is reported are its contract; a tidy-up would break it.
namespace location {
inline constexpr char kPost[] = "001_012提醒_2001_002";  // every step of 外部接口_通知
}  // namespace location

// The host's catalogue: each code's bytes, and how often it is shown, are its contract.
// (A connection the module cannot use: host::message::kUnusableConnection.)
namespace message {
inline constexpr char kNoRecipients[] = "001_006_00047";
inline constexpr char kNoProgram[] = "001_006_00048";
inline constexpr char kNoMenu[] = "001_006_00049";
inline constexpr char kNoRecordId[] = "001_006_00050";
inline constexpr char kNotStored[] = "001_012_00007";
inline constexpr char kRowNotFound[] = "001_012_00035";
}  // namespace message

}  // namespace posting
