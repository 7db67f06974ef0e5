#pragma once
// What the Matching view keeps between redraws: the index shown and the
// matching model it reads, kept in memory of its own so that no other
// command's work arrays can disturb it.

#include <memory>

namespace kavro {

struct MatchingModel;

struct MatchingViewState {
    int shownIndex = 0;  // 0: the view is off; 1 FPFI, 2 PFDI, 3 FQI
    std::shared_ptr<const MatchingModel> model;
};

}  // namespace kavro
