#pragma once
// Distances between relevés from their sparse species lists, as the cluster
// analyses of the PC-ORD and MULVA dialogs ask for them. Each measure is the
// one an R call gives on the relevés-by-species matrix x (species without
// any cell included as columns of zeros):
//   PC-ORD 0 vegdist(x, "bray")            4 vegdist(x, "chord")
//          1 vegdist(decostand(x, "total"), "bray")
//          2 vegdist(x, "jaccard")         5 as.dist(1 - cor(t(x)))
//          3 dist(x)                       6 vegdist(x, "chisq")
//   MULVA 11 tcrossprod(x)                15 designdist(x, "1-J/sqrt(A*B)", terms = "quadratic")
//         12 tcrossprod(scale(x, scale = FALSE))
//         13 cov(t(x))                    16 designdist(x, "1-2*J/(A+B)", terms = "quadratic")
//         14 cor(t(x))                    17 vegdist(x, "gower")
//         21 dist(x)   22 vegdist(x, "chord")   23 vegdist(x, "manhattan")
// MULVA's similarities become distances by d^2 = s_ii + s_jj - 2 s_ij (11 to
// 15, where 15's similarity is 1 minus the call) or d = 1 - s (16).
// Where R would divide 0 by 0 (an empty relevé, a relevé of one constant
// value under the correlation) the distance is 0 between two such relevés
// alike, else the measure's largest.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/classification/clustering/sparse_releves.h"

namespace kavro {

enum class PcOrdDistance { Sorensen, RelativeSorensen, Jaccard, Euclidean, RelativeEuclidean, Correlation, ChiSquared };

enum class MulvaResemblance {
    CrossProduct = 11,
    CentredCrossProduct = 12,
    Covariance = 13,
    Correlation = 14,
    Ochiai = 15,
    VanDerMaarel = 16,
    Gower = 17,
    Euclidean = 21,
    Chord = 22,
    Manhattan = 23,
};
// The resemblance of a MULVA code; nothing for a code without a definition
// here (24, "FSPA-Distance", among them).
std::optional<MulvaResemblance> mulvaResemblanceOf(int code);

// MULVA's transformations of the ordinal and percentage scales, the scalar
// one first: 1 sqrt|x|, 2 |log10(x + 1)|, 3 x^0.25; then the vector one:
// 1 relevés to unit length, 2 species to unit length, 3 x / sqrt(r_i c_j)
// (row and column sums), 4 relevés to a total of 100. 0 leaves the data.
// False for an index out of range.
bool applyMulvaTransformations(SparseReleves& data, int scalar, int vector);

class PairMeasure {
public:
    static PairMeasure pcOrd(SparseReleves data, PcOrdDistance distance);
    static PairMeasure mulva(SparseReleves data, MulvaResemblance resemblance);

    std::int32_t size() const { return data_.releves; }
    std::int32_t species() const { return data_.species; }

    // One relevé against others, for one thread: from(i) spreads relevé i
    // out over the species, then each distanceTo(j) walks relevé j's list.
    class Cursor {
    public:
        explicit Cursor(const PairMeasure& measure);
        void from(std::int32_t i);
        double distanceTo(std::int32_t j) const;
        // What the R call gives: the similarity for MULVA 11 to 14, else
        // the distance before any conversion.
        double resemblanceTo(std::int32_t j) const;

    private:
        double shared(std::int32_t j) const;
        const PairMeasure& m_;
        std::vector<double> dense_;
        std::int32_t i_ = -1;
    };

private:
    enum class Rule {
        Bray,
        Jaccard,
        Manhattan,
        Gower,
        Euclidean,
        OneMinusCorrelation,
        CrossProduct,
        Centred,
        Covariance,
        Correlation,
        Ochiai,
        VanDerMaarel,
    };
    PairMeasure(SparseReleves data, Rule rule);
    void prepareRows();
    double resemblance(std::int32_t i, std::int32_t j, double shared) const;
    double distance(std::int32_t i, std::int32_t j, double shared) const;
    bool minKernel() const { return rule_ == Rule::Bray || rule_ == Rule::Jaccard || rule_ == Rule::Manhattan || rule_ == Rule::Gower; }

    SparseReleves data_;
    Rule rule_;
    std::vector<double> sum_;     // per relevé: sum of values
    std::vector<double> square_;  // sum of squares
    std::vector<double> spread_;  // sum of squared deviations from the relevé's mean over all species
    std::vector<double> centre_;  // sum of x_ij times species j's mean (centred cross product)
    double meanSquares_ = 0;      // sum over species of their squared means
};

}  // namespace kavro
