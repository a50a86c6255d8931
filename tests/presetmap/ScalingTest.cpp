// The scaling engines: distances kept in the plane, every point on the square whatever the input.
#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "presetmap/scaling/CMDSScalerEngine.h"

namespace corvex {
namespace {

// Checks the scaling engines that turn one feature vector per patch into a point on the map
// square. A subclass whose normaliseCoordinates does nothing reads computeMap's points
// unstretched, so their distances can be compared with a known plane. The unchanged engine must
// put every point on the square with the extremes on its edges, and give degenerate input defined
// places. A second subclass answers decomposeLargest with a full decomposition cut to its largest
// eigenpairs, and its map must match the partial solver's up to a mirror on each axis; the basic
// engine exposes its distance matrix and ascending decomposition.
float distance(const MapPoint& a, const MapPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Each coordinate must be finite and inside the closed range from 0 to kMapExtent, so a point
// exactly on an edge passes; an empty set of points passes with no check made.
void expectOnSquare(const MapCoordinates& points) {
    for (const MapPoint& p : points) {
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        EXPECT_GE(p.x, 0.0f);
        EXPECT_LE(p.x, kMapExtent);
        EXPECT_GE(p.y, 0.0f);
        EXPECT_LE(p.y, kMapExtent);
    }
}

// Before the per-axis stretch the engine's points keep the plane's distances: read them unstretched.
MapCoordinates placeWithoutStretch(const FeatureVectors& features) {
    // The empty override leaves computeMap's output as the decomposition placed it; the override
    // keyword makes the build fail if the base's virtual changes signature.
    struct Unstretched : CMDSScalerEngine {
        void normaliseCoordinates(MapCoordinates&) override {}
    } engine;
    MapCoordinates points;
    engine.computeMap(points, features);
    return points;
}

TEST(MdsScaling, PointsOfAPlaneComeOutAsThatPlaneTurnedOrMirrored) {
    // Five points of a tilted plane in four dimensions, spread most along its first direction.
    const auto lift = [](float u, float v) {
        // The two 4D directions (0.6, 0.8, 0, 0) and (0, 0, 0.8, -0.6) are unit length and
        // orthogonal, since 0.36 + 0.64 = 1, so the lift keeps every distance: (40, 0) becomes
        // (24, 32, 0, 0), still 40 from the origin.
        return std::vector<float>{0.6f * u, 0.8f * u, 0.8f * v, -0.6f * v + 0.0f * u};
    };
    // u runs from -12 to 40 while v only runs from 0 to 10, so u is the first principal axis.
    const std::vector<std::pair<float, float>> plane{{0, 0}, {40, 0}, {0, 10}, {25, 7}, {-12, 3}};
    FeatureVectors features;
    for (const auto& [u, v] : plane) features.push_back(lift(u, v));

    const MapCoordinates points = placeWithoutStretch(features);
    ASSERT_EQ(points.size(), plane.size());
    for (size_t i = 0; i < plane.size(); ++i)
        for (size_t j = 0; j < i; ++j) {
            const float expected = std::hypot(plane[i].first - plane[j].first, plane[i].second - plane[j].second);
            // The tolerance is 0.1% of the distance plus 0.001, so the pair 40 apart may be off by
            // 0.041; the absolute term keeps the bound above zero for short pairs.
            EXPECT_NEAR(distance(points[i], points[j]), expected, 1e-3f * expected + 1e-3f) << i << "-" << j;
        }
    // The direction of largest spread (u) becomes x.
    EXPECT_NEAR(std::abs(points[1].x - points[0].x), 40.0f, 0.05f);
    // Patch 2 is (0, 10) and patch 0 the origin, so their y values differ by 10; abs accepts
    // either sign of the eigenvector.
    EXPECT_NEAR(std::abs(points[2].y - points[0].y), 10.0f, 0.05f);
}

TEST(MdsScaling, IdenticalPatchesShareOnePlaceAndTheExtremesTouchTheEdges) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(0.0f, 1.0f);
    FeatureVectors features(40, std::vector<float>(133));
    for (auto& feature : features)
        for (float& v : feature) v = value(random);
    // Patch 17 becomes an exact copy of patch 3, so their rows of the distance matrix match and
    // their points must be equal, not merely near.
    features[17] = features[3];

    CMDSScalerEngine engine;
    MapCoordinates points;
    engine.computeMap(points, features);
    ASSERT_EQ(points.size(), features.size());
    EXPECT_FLOAT_EQ(points[17].x, points[3].x);
    EXPECT_FLOAT_EQ(points[17].y, points[3].y);
    expectOnSquare(points);
    // Starting the minima at kMapExtent and the maxima at 0 means any point on the square can only
    // narrow them toward the true extremes.
    float minX = kMapExtent, maxX = 0, minY = kMapExtent, maxY = 0;
    for (const MapPoint& p : points) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    // Exact equality: the stretch must send the smallest coordinate on each axis to 0 and the
    // largest to kMapExtent with no rounding left over.
    EXPECT_EQ(minX, 0.0f);
    EXPECT_EQ(maxX, kMapExtent);
    EXPECT_EQ(minY, 0.0f);
    EXPECT_EQ(maxY, kMapExtent);
}

TEST(MdsScaling, DegenerateLibrariesGetDefinedPlaces) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kMid = kMapExtent / 2;
    struct Case {
        const char* name;
        FeatureVectors features;
        std::vector<MapPoint> expected; // empty: only checked to lie on the square
    };
    // An empty expected list means only size and the square are checked; substrings of the case's
    // name pick the extra checks further down.
    const std::vector<Case> cases{
        {"no patch", {}, {}},
        {"one patch", {{0.3f, 0.7f}}, {{kMid, kMid}}},
        {"two patches: x spans the map, y has no spread", {{0.0f, 0.0f}, {3.0f, 4.0f}}, {}},
        {"identical patches", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}}, {{kMid, kMid}, {kMid, kMid}, {kMid, kMid}}},
        {"points on one line: no y spread", {{0.0f}, {1.0f}, {3.0f}, {7.0f}}, {}},
        {"vectors of different lengths", {{1.0f, 2.0f, 3.0f}, {1.0f}, {}, {0.0f, 5.0f}}, {}},
        {"a value that is not finite", {{0.0f, 1.0f}, {kNaN, 1.0f}, {2.0f, 0.0f}}, {{kMid, kMid}, {kMid, kMid}, {kMid, kMid}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMDSScalerEngine engine;
        MapCoordinates points;
        ::testing::internal::CaptureStderr();
        engine.computeMap(points, c.features);
        // stderr is captured around computeMap so the NaN case can look for its message.
        const std::string log = ::testing::internal::GetCapturedStderr();
        // One point comes back per input vector, so zero patches give zero points.
        ASSERT_EQ(points.size(), c.features.size());
        expectOnSquare(points);
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_FLOAT_EQ(points[i].x, c.expected[i].x) << i;
            EXPECT_FLOAT_EQ(points[i].y, c.expected[i].y) << i;
        }
        // Only the two-patch case has size 2: two points have one distance, so x is stretched
        // across the whole map and y, with no spread, is set to the middle.
        if (c.features.size() == 2) {
            EXPECT_EQ(std::abs(points[1].x - points[0].x), kMapExtent);
            EXPECT_EQ(points[0].y, kMid);
        }
        // The line case has values 0, 1, 3 and 7; stretched onto x, 0 goes to 0 and 7 to
        // kMapExtent, so 1 and 3 land at one and three sevenths of the extent and differ by two
        // sevenths.
        if (std::string(c.name).find("line") != std::string::npos) {
            for (const MapPoint& p : points) EXPECT_EQ(p.y, kMid);
            EXPECT_NEAR(std::abs(points[2].x - points[1].x), kMapExtent * 2 / 7, 0.01f) << "spacing kept along x";
        }
        if (std::string(c.name).find("finite") != std::string::npos) {
            // A non-finite value makes the eigen solver fail; the engine logs it and places every
            // patch at the centre, as the case's expected points say.
            EXPECT_NE(log.find("eigen solver failed"), std::string::npos);
        }
    }
}

// Patches as a library holds them: a few families of sounds, each spread around a sound of its own.
FeatureVectors randomLibrary(size_t patches, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::normal_distribution<float> spread(0.0f, 0.2f);
    // Five family centres of 40 values, each drawn uniformly from 0 to 1.
    std::vector<std::vector<float>> families(5, std::vector<float>(40));
    for (auto& family : families)
        for (float& v : family) v = unit(random);
    FeatureVectors features;
    for (size_t n = 0; n < patches; ++n) {
        std::vector<float> feature = families[random() % families.size()];
        // Gaussian noise of deviation 0.2 is added, the sum clamped to 0..1 and scaled by 7, so
        // every value lies in 0..7.
        for (float& v : feature) v = 7.0f * std::clamp(v + spread(random), 0.0f, 1.0f);
        features.push_back(std::move(feature));
    }
    return features;
}

TEST(MdsScaling, TheTwoLargestEigenpairsAloneGiveTheMapOfTheWholeDecomposition) {
    // The reference takes every eigenpair and reads the two largest, whatever the size.
    struct WholeDecomposition : CMDSScalerEngine {
        // Relies on decompose ordering eigenvalues ascending, as the basic engine's check below
        // shows, so the largest pairs are the last entries and columns; min keeps a request for
        // two within a one-patch matrix, and eval copies each slice before it replaces the object
        // it was read from.
        bool decomposeLargest(Matrix& v, Vector& lambda, const Matrix& b, int count) override {
            // A failed full decomposition reports failure just as the partial solver would.
            if (!decompose(v, lambda, b)) return false;
            const Eigen::Index wanted = std::min<Eigen::Index>(count, lambda.size());
            lambda = lambda.tail(wanted).eval();
            v = v.rightCols(wanted).eval();
            return true;
        }
    };
    struct Case {
        const char* name;
        FeatureVectors features;
    };
    // Identical patches give a distance matrix of zeros, a case with no spread on either axis.
    FeatureVectors identical(300, std::vector<float>(40, 0.25f));
    FeatureVectors twins = randomLibrary(150, 3);
    twins.insert(twins.end(), twins.begin(), twins.end());
    const std::vector<Case> cases{
        {"no patch", {}},
        {"one patch", randomLibrary(1, 1)},
        {"two patches", randomLibrary(2, 2)},
        {"31 patches", randomLibrary(31, 4)},
        {"40 patches", randomLibrary(40, 5)},
        {"300 patches", randomLibrary(300, 6)},
        {"1000 patches", randomLibrary(1000, 7)},
        {"300 identical patches", identical},
        {"150 patches, each twice", twins},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMDSScalerEngine partial;
        WholeDecomposition whole;
        MapCoordinates fast, exact;
        partial.computeMap(fast, c.features);
        whole.computeMap(exact, c.features);
        ASSERT_EQ(fast.size(), c.features.size());
        ASSERT_EQ(exact.size(), c.features.size());
        expectOnSquare(fast);
        // An eigenvector's sign is the solver's choice: either axis may come out mirrored.
        const auto axisAgrees = [&](float MapPoint::*axis) {
            float same = 0.0f, mirrored = 0.0f;
            for (size_t i = 0; i < fast.size(); ++i) {
                same = std::max(same, std::abs(fast[i].*axis - exact[i].*axis));
                mirrored = std::max(mirrored, std::abs(fast[i].*axis - (kMapExtent - exact[i].*axis)));
            }
            return std::min(same, mirrored);
        };
        EXPECT_LE(axisAgrees(&MapPoint::x), 0.5f);
        EXPECT_LE(axisAgrees(&MapPoint::y), 0.5f);
    }
}

TEST(BasicScaling, PlacesNoPointAndDecomposesInAscendingOrder) {
    // The basic engine's computeMap leaves the points empty even for three patches.
    CBasicScalerEngine engine;
    MapCoordinates points;
    engine.computeMap(points, {{0.0f}, {1.0f}, {5.0f}});
    EXPECT_TRUE(points.empty());

    CBasicScalerEngine::Matrix d, v;
    CBasicScalerEngine::Vector lambda;
    // Patches (0, 0) and (3, 4) are 5 apart by the 3-4-5 triangle; the matrix must be symmetric
    // with zeros on its diagonal.
    engine.computeDistanceMatrix(d, {{0.0f, 0.0f}, {3.0f, 4.0f}, {0.0f, 1.0f}});
    EXPECT_FLOAT_EQ(d(0, 1), 5.0f);
    EXPECT_FLOAT_EQ(d(1, 0), 5.0f);
    EXPECT_FLOAT_EQ(d(2, 2), 0.0f);
    // decompose is run on the distance matrix itself here, and its eigenvalues must come out in
    // ascending order.
    ASSERT_TRUE(engine.decompose(v, lambda, d));
    ASSERT_EQ(lambda.size(), 3);
    EXPECT_LE(lambda(0), lambda(1));
    EXPECT_LE(lambda(1), lambda(2));
    // Each column is a unit eigenvector of its eigenvalue.
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(v.col(k).norm(), 1.0f, 1e-5f);
        // D v = λ v must hold within 1e-4 for each column.
        EXPECT_LT((d * v.col(k) - lambda(k) * v.col(k)).norm(), 1e-4f);
    }
}

} // namespace
} // namespace corvex
