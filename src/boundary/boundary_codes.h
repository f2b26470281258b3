// Where the exports stand in the host's trail, named once.
#pragma once

namespace boundary {

// The host's trail: bytes, spacing and how often each is reported are its contract; a tidy-up would break it.
namespace location {
inline constexpr char kRemind[] = "001_012提醒_2001_001";  // 外部接口_提醒, once at its start
}  // namespace location

}  // namespace boundary
