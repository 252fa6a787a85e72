#pragma once

namespace db {

// SQLite keeps 2 MB of pages per connection by default; a shop's database
// is hundreds of MB, and a replay or a year-end delete that spills the
// cache reads the same pages again and again. The cache is filled only as
// pages are read, so a small database costs no more.
inline constexpr int kDefaultPageCacheMiB = 128;

// The page cache of every SQLite connection opened from now on, in MiB
// (at least 2); the default until set.
void setPageCacheMiB(int mebibytes);
int pageCacheMiB();

}  // namespace db
