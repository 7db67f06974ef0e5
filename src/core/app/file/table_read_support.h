#pragma once
// What the table-reading commands share: the progress box (with Cancel) or
// the meter as a reader's progress, and the messages about a file that was
// refused.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "core/app/progress.h"
#include "core/formats/read_result.h"
#include "core/platform/platform.h"
#include "core/platform/progress.h"

namespace kavro {

// Shows a reader's progress on the meter. The meter has no Cancel of its own.
class MeterProgress : public WorkProgress {
public:
    MeterProgress(ProgressMeter& meter, UserInterface& ui) : meter_(meter), ui_(ui) {}
    ~MeterProgress() override { meter_.end(ui_); }
    MeterProgress(const MeterProgress&) = delete;
    MeterProgress& operator=(const MeterProgress&) = delete;

    void begin(std::int64_t total) override {
        meter_.begin(ui_, static_cast<std::int32_t>(std::min<std::int64_t>(total, INT32_MAX)));
    }
    bool step() override {
        stepProgressMeter(meter_, ui_);
        return true;
    }

private:
    ProgressMeter& meter_;
    UserInterface& ui_;
};

// Shows a reader's progress in the progress box with Cancel; a cancelled
// read returns ReadError::Kind::Cancelled and the caller changes nothing.
// The box is asked only every few steps: a step is one relevé or species.
class CancellableReadProgress : public WorkProgress {
public:
    CancellableReadProgress(UserInterface& ui, const std::string& caption) : ui_(ui), scope_(ui, caption) {
        ui_.setHourglass(true);
    }
    ~CancellableReadProgress() override { ui_.setHourglass(false); }
    CancellableReadProgress(const CancellableReadProgress&) = delete;
    CancellableReadProgress& operator=(const CancellableReadProgress&) = delete;

    void begin(std::int64_t total) override {
        total_ = std::max<std::int64_t>(total, 1);
        done_ = 0;
        every_ = std::max<std::int64_t>(1, total_ / 2048);
    }
    bool step() override {
        if (++done_ % every_ != 0) return !scope_.cancelled();
        return scope_.report(done_, total_);
    }

private:
    UserInterface& ui_;
    ProgressScope scope_;
    std::int64_t total_ = 1;
    std::int64_t done_ = 0;
    std::int64_t every_ = 1;
};

// The user stopped the read: nothing to tell.
inline bool wasCancelled(const ReadError& error) { return error.kind == ReadError::Kind::Cancelled; }

// The two limit messages ("Program Info"), species first.
void showLimitMessages(UserInterface& ui, const LimitBreach& breach, std::int32_t maxReleves, std::int32_t maxSpecies);
// "The table file ... cannot be read: <problem> (byte N)."
void showReadError(UserInterface& ui, const std::string& path, const ReadError& error);
// "File format is not correct!!!" or "File was incorrectly saved!!!", with file, problem and line.
void showOldTextError(UserInterface& ui, const std::string& path, const ReadError& error);
// Tells how many colour indexes outside the palette were read as 0.
void showColourIndexNote(UserInterface& ui, const std::string& path, std::int32_t reset);

// The bytes of a table file, or nothing (after telling the user) when the
// name is too short or the file cannot be read.
std::optional<std::string> readTableBytes(UserInterface& ui, const std::string& path);

}  // namespace kavro
