#pragma once

namespace kavro {

// Holds a flag set for the life of a scope ("a run is going on"), cleared
// on every way out.
struct FlagGuard {
    explicit FlagGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagGuard() { flag_ = false; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;
    bool& flag_;
};

}  // namespace kavro
