// Vector, quaternion and matrix types shared by every layer. Left-handed; matrices are
// row-vector 4 x 4 floats (a point p becomes p * M, translation in the fourth row); quaternions
// are unit quaternions (x, y, z, w) multiplied as Hamilton products, where a (x) b turns by b
// first and by a second, so that Matrix(a (x) b) = Matrix(b) * Matrix(a).
#pragma once

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace geometry {

// Metres per model unit: models, motions and their physics are authored in PMX units, and the
// scene, its camera and its sound are in metres.
inline constexpr float kMetresPerModelUnit = 0.079f;

struct SVector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

inline SVector3 operator+(const SVector3& a, const SVector3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline SVector3 operator-(const SVector3& a, const SVector3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline SVector3 operator*(const SVector3& a, float s)
{
    return {a.x * s, a.y * s, a.z * s};
}
inline float Dot(const SVector3& a, const SVector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline SVector3 Cross(const SVector3& a, const SVector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(const SVector3& a)
{
    return std::sqrt(Dot(a, a));
}
inline float Distance(const SVector3& a, const SVector3& b)
{
    return Length(a - b);
}
// A zero vector stays zero.
inline SVector3 Normalize(const SVector3& a)
{
    float length = Length(a);
    return length != 0.0f ? a * (1.0f / length) : a;
}

struct SQuaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;
};

inline SQuaternion Multiply(const SQuaternion& a, const SQuaternion& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
inline float Dot(const SQuaternion& a, const SQuaternion& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
inline SQuaternion Normalize(const SQuaternion& q)
{
    float length = std::sqrt(Dot(q, q));
    if (length == 0.0f) return {};
    float inverse = 1.0f / length;
    return {q.x * inverse, q.y * inverse, q.z * inverse, q.w * inverse};
}
// `axis` is expected to be of unit length.
inline SQuaternion RotationAxis(const SVector3& axis, float angle)
{
    float s = std::sin(angle * 0.5f);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f)};
}

// Spherical interpolation along the shorter arc; t = 0 gives a, t = 1 gives b. Close
// rotations (cosine 0.99 or more) blend linearly; the result is not normalised.
inline SQuaternion Slerp(const SQuaternion& a, SQuaternion b, float t)
{
    float cosine = Dot(a, b);
    if (cosine < 0.0f) {
        cosine = -cosine;
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    float wa = 1.0f - t;
    float wb = t;
    if (cosine < 0.99f) {
        const float angle = std::acos(cosine);
        const float inverseSine = 1.0f / std::sin(angle);
        wa = std::sin((1.0f - t) * angle) * inverseSine;
        wb = std::sin(t * angle) * inverseSine;
    }
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

struct SMatrix4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    SVector3 GetTranslation() const { return {m[3][0], m[3][1], m[3][2]}; }
    void SetTranslation(const SVector3& t)
    {
        m[3][0] = t.x;
        m[3][1] = t.y;
        m[3][2] = t.z;
    }
};

// a * b: a point goes through a first, then through b.
inline SMatrix4 Multiply(const SMatrix4& a, const SMatrix4& b)
{
    SMatrix4 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                        a.m[i][3] * b.m[3][j];
        }
    }
    return r;
}

// a * b for matrices whose fourth column is (0, 0, 0, 1), as every rotation-and-translation
// matrix is; the result keeps that column.
inline SMatrix4 MultiplyAffine(const SMatrix4& a, const SMatrix4& b)
{
    SMatrix4 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3; ++j) {
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
        }
    }
    r.m[3][0] += b.m[3][0];
    r.m[3][1] += b.m[3][1];
    r.m[3][2] += b.m[3][2];
    return r;
}

inline SMatrix4 RotationMatrix(const SQuaternion& q)
{
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    SMatrix4 r;
    r.m[0][0] = 1.0f - 2.0f * (yy + zz);
    r.m[0][1] = 2.0f * (xy + wz);
    r.m[0][2] = 2.0f * (xz - wy);
    r.m[1][0] = 2.0f * (xy - wz);
    r.m[1][1] = 1.0f - 2.0f * (xx + zz);
    r.m[1][2] = 2.0f * (yz + wx);
    r.m[2][0] = 2.0f * (xz + wy);
    r.m[2][1] = 2.0f * (yz - wx);
    r.m[2][2] = 1.0f - 2.0f * (xx + yy);
    return r;
}

inline SMatrix4 TranslationMatrix(const SVector3& t)
{
    SMatrix4 r;
    r.SetTranslation(t);
    return r;
}

// R(q) * T(t) without the full product.
inline SMatrix4 RotationTranslationMatrix(const SQuaternion& q, const SVector3& t)
{
    SMatrix4 r = RotationMatrix(q);
    r.SetTranslation(t);
    return r;
}

// MultiplyAffine(RotationTranslationMatrix(q, t), *parent) (or the first factor alone for no
// parent) into `out`, with the same arithmetic for every element. Written a row at a time: a
// bone's matrix is read again at once by its children, and a row stored whole is read back
// without the wait that four single stores cost.
inline void ComposeAffine(const SQuaternion& q, const SVector3& t, const SMatrix4* parent,
                          SMatrix4& out)
{
#if defined(__SSE2__)
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    const float a[3][3] = {{1.0f - 2.0f * (yy + zz), 2.0f * (xy + wz), 2.0f * (xz - wy)},
                           {2.0f * (xy - wz), 1.0f - 2.0f * (xx + zz), 2.0f * (yz + wx)},
                           {2.0f * (xz + wy), 2.0f * (yz - wx), 1.0f - 2.0f * (xx + yy)}};
    if (parent == nullptr) {
        for (int i = 0; i < 3; ++i)
            _mm_storeu_ps(out.m[i], _mm_setr_ps(a[i][0], a[i][1], a[i][2], 0.0f));
        _mm_storeu_ps(out.m[3], _mm_setr_ps(t.x, t.y, t.z, 1.0f));
        return;
    }
    const __m128 b0 = _mm_loadu_ps(parent->m[0]);
    const __m128 b1 = _mm_loadu_ps(parent->m[1]);
    const __m128 b2 = _mm_loadu_ps(parent->m[2]);
    const __m128 b3 = _mm_loadu_ps(parent->m[3]);
    auto row = [&](float a0, float a1, float a2) {
        return _mm_add_ps(
            _mm_add_ps(_mm_mul_ps(_mm_set1_ps(a0), b0), _mm_mul_ps(_mm_set1_ps(a1), b1)),
            _mm_mul_ps(_mm_set1_ps(a2), b2));
    };
    // The fourth column stays (0, 0, 0, 1) whatever the parent's holds.
    const __m128 keepXYZ = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
    for (int i = 0; i < 3; ++i) {
        _mm_storeu_ps(out.m[i], _mm_and_ps(row(a[i][0], a[i][1], a[i][2]), keepXYZ));
    }
    _mm_storeu_ps(out.m[3], _mm_or_ps(_mm_and_ps(_mm_add_ps(row(t.x, t.y, t.z), b3), keepXYZ),
                                      _mm_setr_ps(0.0f, 0.0f, 0.0f, 1.0f)));
#else
    out = parent != nullptr ? MultiplyAffine(RotationTranslationMatrix(q, t), *parent)
                            : RotationTranslationMatrix(q, t);
#endif
}

inline SMatrix4 RotationXMatrix(float angle)
{
    SMatrix4 r;
    float c = std::cos(angle), s = std::sin(angle);
    r.m[1][1] = c;
    r.m[1][2] = s;
    r.m[2][1] = -s;
    r.m[2][2] = c;
    return r;
}

inline SMatrix4 RotationYMatrix(float angle)
{
    SMatrix4 r;
    float c = std::cos(angle), s = std::sin(angle);
    r.m[0][0] = c;
    r.m[0][2] = -s;
    r.m[2][0] = s;
    r.m[2][2] = c;
    return r;
}

inline SMatrix4 RotationZMatrix(float angle)
{
    SMatrix4 r;
    float c = std::cos(angle), s = std::sin(angle);
    r.m[0][0] = c;
    r.m[0][1] = s;
    r.m[1][0] = -s;
    r.m[1][1] = c;
    return r;
}

// The rotation part of a matrix as a quaternion (the matrix must hold a pure rotation).
inline SQuaternion QuaternionFromMatrix(const SMatrix4& r)
{
    const auto& m = r.m;
    float trace = m[0][0] + m[1][1] + m[2][2];
    SQuaternion q;
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q.w = 0.25f * s;
        q.x = (m[1][2] - m[2][1]) / s;
        q.y = (m[2][0] - m[0][2]) / s;
        q.z = (m[0][1] - m[1][0]) / s;
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        float s = std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]) * 2.0f;
        q.w = (m[1][2] - m[2][1]) / s;
        q.x = 0.25f * s;
        q.y = (m[1][0] + m[0][1]) / s;
        q.z = (m[2][0] + m[0][2]) / s;
    } else if (m[1][1] > m[2][2]) {
        float s = std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]) * 2.0f;
        q.w = (m[2][0] - m[0][2]) / s;
        q.x = (m[1][0] + m[0][1]) / s;
        q.y = 0.25f * s;
        q.z = (m[2][1] + m[1][2]) / s;
    } else {
        float s = std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]) * 2.0f;
        q.w = (m[0][1] - m[1][0]) / s;
        q.x = (m[2][0] + m[0][2]) / s;
        q.y = (m[2][1] + m[1][2]) / s;
        q.z = 0.25f * s;
    }
    return Normalize(q);
}

// General inverse; a singular matrix gives the identity.
inline SMatrix4 Inverse(const SMatrix4& a)
{
    const float* m = &a.m[0][0];
    float inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] +
             m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] -
             m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] +
             m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] -
              m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] -
             m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] +
             m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] -
             m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] +
              m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] -
             m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] +
              m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] -
              m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] -
             m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    float determinant = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    SMatrix4 r;
    if (determinant == 0.0f) return r;
    float scale = 1.0f / determinant;
    for (int i = 0; i < 16; ++i) (&r.m[0][0])[i] = inv[i] * scale;
    return r;
}

// Inverse of a matrix whose fourth column is (0, 0, 0, 1): the 3 x 3 part inverted by
// cofactors, the translation carried back through it. A singular matrix gives the identity.
inline SMatrix4 InverseAffine(const SMatrix4& a)
{
    const auto& m = a.m;
    float c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    float c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    float c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    float determinant = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
    SMatrix4 r;
    if (determinant == 0.0f) return r;
    float s = 1.0f / determinant;
    r.m[0][0] = c00 * s;
    r.m[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * s;
    r.m[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * s;
    r.m[1][0] = c01 * s;
    r.m[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * s;
    r.m[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * s;
    r.m[2][0] = c02 * s;
    r.m[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * s;
    r.m[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * s;
    for (int j = 0; j < 3; ++j) {
        r.m[3][j] = -(m[3][0] * r.m[0][j] + m[3][1] * r.m[1][j] + m[3][2] * r.m[2][j]);
    }
    return r;
}

// p * M with p = (x, y, z, 1); the result is divided by its fourth coordinate when that is
// neither 0 nor 1.
inline SVector3 TransformCoord(const SVector3& p, const SMatrix4& a)
{
    const auto& m = a.m;
    SVector3 r{p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0],
               p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1],
               p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2]};
    float w = p.x * m[0][3] + p.y * m[1][3] + p.z * m[2][3] + m[3][3];
    if (w != 0.0f && w != 1.0f) r = r * (1.0f / w);
    return r;
}

// A direction turned by the rotation part of M (no translation).
inline SVector3 TransformNormal(const SVector3& v, const SMatrix4& a)
{
    const auto& m = a.m;
    return {v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0],
            v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1],
            v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2]};
}

struct SEulerAngles {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// Angles with M = Rx(x) * Ry(y) * Rz(z) (row-vector rotation matrices). At y = +-pi/2 the
// turns about X and Z coincide and all of it is put into z.
inline SEulerAngles DecomposeEulerXYZ(const SMatrix4& r)
{
    const auto& m = r.m;
    SEulerAngles angles;
    float sineY = std::clamp(-m[0][2], -1.0f, 1.0f);
    angles.y = std::asin(sineY);
    if (sineY != 1.0f && sineY != -1.0f) {
        angles.z = std::atan2(m[0][1], m[0][0]);
        angles.x = std::atan2(m[1][2], m[2][2]);
    } else {
        angles.z = std::atan2(-m[1][0], m[1][1]);
        angles.x = 0.0f;
    }
    return angles;
}

// The quaternion of Rx(x) * Ry(y) * Rz(z).
inline SQuaternion QuaternionFromEulerXYZ(const SEulerAngles& angles)
{
    SQuaternion qx = RotationAxis({1.0f, 0.0f, 0.0f}, angles.x);
    SQuaternion qy = RotationAxis({0.0f, 1.0f, 0.0f}, angles.y);
    SQuaternion qz = RotationAxis({0.0f, 0.0f, 1.0f}, angles.z);
    return Multiply(qz, Multiply(qy, qx));
}

}  // namespace geometry
