/*
 * Tests CAffineParts, a reference-counted record of translation t, rotation q, scale k and sign f,
 * and ComposeAffineMatrix, which turns such parts into a matrix. Records come from Create and are
 * held through TRefPtr, whose copies and releases drive both the reference count and a static
 * count of live records. The matrix tests take the builders of Comun/Geometry.h as their
 * reference, so both sides must keep the same row-vector convention. The report test at the end
 * requires that no record is left alive.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Comun/AffineParts.h"
#include "Comun/Geometry.h"
#include "Services/Log.h"

namespace {

void ExpectMatrixNear(const T_Matrix44& actual, const T_Matrix44& expected) {
    const auto a = actual.ToArray();
    const auto e = expected.ToArray();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a[i], e[i], 1e-5f) << "element " << i;
}

T_AffineParts Parts(const vector3<float>& t, const _TQUATERNION& q, const vector3<float>& k, float f) {
    T_AffineParts parts;
    parts.t = t;
    parts.q = q;
    parts.k = k;
    parts.f = f;
    return parts;
}

}  // namespace

TEST(MathAffinePartsTest, CreationHandsOutOneReferenceAndCountsTheLiveRecords) {
    // The live count belongs to the whole class, so the test compares with its starting value
    // instead of zero.
    const int before = CAffineParts::GetLiveCount();
    // Floats 0 to 2 go to t, 11 to 13 to k and the last one to f.
    const float floats[15] = {1, 2, 3, 0, 0, 0, 1, 0, 0, 0, 1, 2, 2, 2, -1};
    {
        TRefPtr<CAffineParts> parts = CAffineParts::Create(floats);
        ASSERT_TRUE(parts);
        // The pointer takes over the reference that Create made. If it added one of its own, the
        // count would be 2 here and the record would never be freed.
        EXPECT_EQ(parts->GetRefCount(), 1);
        EXPECT_EQ(CAffineParts::GetLiveCount(), before + 1);
        EXPECT_EQ(parts->m_parts.t, (vector3<float>{1, 2, 3}));
        EXPECT_EQ(parts->m_parts.q.w, 1.0f);
        EXPECT_EQ(parts->m_parts.k, (vector3<float>{2, 2, 2}));
        EXPECT_EQ(parts->m_parts.f, -1.0f);
        EXPECT_FALSE(parts->m_matrixValid);
        EXPECT_FALSE(parts->m_spareFlag);
        EXPECT_EQ(parts->m_boxMax, (vector3<float>{0, 0, 0}));
        // A new record reports 8 although its box is empty; the size follows the box only after
        // ComputeSize.
        EXPECT_EQ(parts->GetSize(), 8.0f);

        TRefPtr<CAffineParts> second = parts;
        EXPECT_EQ(parts->GetRefCount(), 2);
        second = nullptr;
        EXPECT_EQ(parts->GetRefCount(), 1);
        EXPECT_EQ(CAffineParts::GetLiveCount(), before + 1);
    }
    EXPECT_EQ(CAffineParts::GetLiveCount(), before);
}

TEST(MathAffinePartsTest, CleanSnapsTinyTranslationAndRotation) {
    struct Case {
        vector3<float> t;
        _TQUATERNION q;
        vector3<float> cleanT;
        _TQUATERNION cleanQ;
    };
    // Values below 0.00001 in magnitude become 0, while 0.00001 itself is kept. If x, y and z all
    // vanish, w is set to 1, whatever it was; otherwise the quaternion is not brought back to unit
    // length, as 0.5, 0, 0, 0.5 shows.
    const Case cases[] = {
        {{0, 0, 0}, {0.000001f, 0, 0, 0.7f}, {0, 0, 0}, {0, 0, 0, 1}},
        {{0.000009f, -0.000009f, 5}, {0, 0, 0, 1}, {0, 0, 5}, {0, 0, 0, 1}},
        {{0.00001f, 1, 1}, {0.5f, 0.000001f, 0, 0.5f}, {0.00001f, 1, 1}, {0.5f, 0, 0, 0.5f}},
        {{0, 0, 0}, {0.7f, 0, 0, 0.000001f}, {0, 0, 0}, {0.7f, 0, 0, 0}},
        {{0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0}, {0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.q.x << " " << c.q.y << " " << c.q.z << " " << c.q.w);
        T_AffineParts parts = Parts(c.t, c.q, {0.000001f, 1, 1}, 1.0f);
        TRefPtr<CAffineParts> record = CAffineParts::Create(parts);
        record->Clean();
        EXPECT_EQ(record->m_parts.t, c.cleanT);
        EXPECT_EQ(record->m_parts.q.x, c.cleanQ.x);
        EXPECT_EQ(record->m_parts.q.y, c.cleanQ.y);
        EXPECT_EQ(record->m_parts.q.z, c.cleanQ.z);
        EXPECT_EQ(record->m_parts.q.w, c.cleanQ.w);
        EXPECT_EQ(record->m_parts.k.x, 0.000001f);  // the scale is left alone
    }
}

TEST(MathAffinePartsTest, SizeIsTheBoxDiagonalButAtLeastOne) {
    TRefPtr<CAffineParts> record = CAffineParts::Create(T_AffineParts{});
    EXPECT_EQ(record->ComputeSize(), 1.0f);
    record->m_boxMax = {3, 4, 12};
    // The root of 9 + 16 + 144 is 13. ComputeSize also stores its result, which is why GetSize
    // returns it on the next line.
    EXPECT_FLOAT_EQ(record->ComputeSize(), 13.0f);
    EXPECT_FLOAT_EQ(record->GetSize(), 13.0f);
    // A diagonal of 0.5 is raised to 1, just like the empty box above.
    record->m_boxMax = {0.5f, 0, 0};
    EXPECT_EQ(record->ComputeSize(), 1.0f);
}

TEST(MathAffinePartsTest, ComposedMatrix) {
    // Default parts must mean no change at all; the next case relies on this by passing {} for its
    // rotation.
    ExpectMatrixNear(ComposeAffineMatrix(T_AffineParts{}), T_Matrix44::Identity());

    // Scale with the sign, then the translation row.
    T_Matrix44 scaled = ComposeAffineMatrix(Parts({7, 8, 9}, {}, {2, 3, 4}, -1.0f));
    T_Matrix44 expected = T_Matrix44::Identity();
    // The sign f multiplies all three scale factors, -1·2 for x, but leaves the translation row
    // alone.
    expected.m11 = -2;
    expected.m22 = -3;
    expected.m33 = -4;
    expected.m41 = 7;
    expected.m42 = 8;
    expected.m43 = 9;
    ExpectMatrixNear(scaled, expected);

    // The rotation rows are those of the turn by minus the quaternion's angle in the row-vector
    // convention of the other matrix builders.
    const struct {
        vector3<float> axis;
        float angle;
        float ax, ay, az;
    } rotations[] = {
        {{0, 1, 0}, 0.8f, 0, -0.8f, 0},
        {{1, 0, 0}, -1.3f, 1.3f, 0, 0},
        {{0, 0, 1}, 2.0f, 0, 0, -2.0f},
    };
    for (const auto& r : rotations) {
        SCOPED_TRACE(r.angle);
        _TQUATERNION q;
        q.FromAxisAngle(r.axis, r.angle);
        T_Matrix44 rotation;
        BuildRotationMatrix(rotation, r.ax, r.ay, r.az);
        ExpectMatrixNear(ComposeAffineMatrix(Parts({0, 0, 0}, q, {1, 1, 1}, 1.0f)), rotation);
    }

    // With scale and rotation the scale applies first: S · R.
    _TQUATERNION quarter;
    quarter.FromAxisAngle({0, 1, 0}, -1.5707964f);  // takes +z to +x here
    const T_Matrix44 both = ComposeAffineMatrix(Parts({1, 0, 0}, quarter, {1, 1, 3}, 1.0f));
    vector3<float> p;
    // The point at z = 1 is stretched to 3, turned onto +x and moved by 1, which gives 4. Turning
    // first would put it on x, where the scale is 1, and give 2.
    TransformPoint(p, {0, 0, 1}, both);
    EXPECT_NEAR(p.x, 4.0f, 1e-5f);
    EXPECT_NEAR(p.y, 0.0f, 1e-5f);
    EXPECT_NEAR(p.z, 0.0f, 1e-5f);
}

TEST(MathAffinePartsTest, ReportNamesTheRecordsStillAlive) {
    C_Log* log = C_Log::GetInstancePtr();
    // The log is one shared object, so its setting is remembered here and put back at the end.
    // Message boxes are off while the report runs.
    const bool boxes = log->MessageBoxesOn();
    log->SetMessageBoxes(false);

    // The report looks at all live records of the program, so one kept by an earlier test would
    // spoil the results below.
    ASSERT_EQ(CAffineParts::GetLiveCount(), 0);
    int lines = log->GetNormalCount();
    EXPECT_EQ(CAffineParts::ReportLiveObjects(), 0);
    // With nothing alive the report stays silent and adds no line to the log.
    EXPECT_EQ(log->GetNormalCount(), lines);
    {
        TRefPtr<CAffineParts> alive = CAffineParts::Create(T_AffineParts{});
        EXPECT_EQ(CAffineParts::ReportLiveObjects(), CAffineParts::REPORT_FAIL);
        // The top bit is set, so the code is negative as a signed 32-bit number and cannot be
        // confused with the 0 for success.
        EXPECT_EQ(CAffineParts::REPORT_FAIL, static_cast<std::int32_t>(0x80004005u));
        EXPECT_EQ(log->GetNormalCount(), lines + 1);
    }
    lines = log->GetNormalCount();
    // The record died with the inner scope, so the failure does not stick: each report counts
    // anew.
    EXPECT_EQ(CAffineParts::ReportLiveObjects(), 0);
    EXPECT_EQ(log->GetNormalCount(), lines);

    log->SetMessageBoxes(boxes);
}
