/*
 * Vector and 4x4 matrix arithmetic on column-major arrays: the element at a row and column is
 * mat[column * 4 + row], which puts a translation in slots 12 to 14. Functions with a pOut write
 * the result there and return it, so calls can be nested; kmMat4Inverse returns null instead when
 * there is no usable inverse. Operations that read a matrix while producing another build the
 * result in a local array first, so pOut may be an input. Pointers are not checked for null.
 */
#include "renderer/kmMat4.h"

#include <cmath>
#include <cstring>

namespace cocos2d {

kmVec3* kmVec3Fill(kmVec3* pOut, kmScalar x, kmScalar y, kmScalar z)
{
    pOut->x = x;
    pOut->y = y;
    pOut->z = z;
    return pOut;
}

kmScalar kmVec3Length(const kmVec3* pIn) { return std::sqrt(pIn->x * pIn->x + pIn->y * pIn->y + pIn->z * pIn->z); }

kmVec3* kmVec3Normalize(kmVec3* pOut, const kmVec3* pIn)
{
    kmScalar len = kmVec3Length(pIn);
    // A zero vector has no direction; it is passed on unchanged instead of being divided by zero.
    if (len == 0.f) {
        *pOut = *pIn;
        return pOut;
    }
    return kmVec3Fill(pOut, pIn->x / len, pIn->y / len, pIn->z / len);
}

kmVec3* kmVec3Cross(kmVec3* pOut, const kmVec3* a, const kmVec3* b)
{
    // The local copy lets pOut be a or b. The order matters: (1,0,0) cross (0,1,0) gives (0,0,1),
    // and swapping the two flips the sign.
    kmVec3 r = {a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x};
    *pOut = r;
    return pOut;
}

kmScalar kmVec3Dot(const kmVec3* a, const kmVec3* b) { return a->x * b->x + a->y * b->y + a->z * b->z; }

kmVec3* kmVec3Subtract(kmVec3* pOut, const kmVec3* a, const kmVec3* b)
{
    return kmVec3Fill(pOut, a->x - b->x, a->y - b->y, a->z - b->z);
}

kmVec3* kmVec3Transform(kmVec3* pOut, const kmVec3* v, const kmMat4* m)
{
    const kmScalar* a = m->mat;
    // Treats v as a point with w = 1, so the translation is added. The bottom row is not read and
    // nothing is divided by w, so a perspective matrix does not give projected coordinates here.
    kmVec3 r = {a[0] * v->x + a[4] * v->y + a[8] * v->z + a[12], a[1] * v->x + a[5] * v->y + a[9] * v->z + a[13],
                a[2] * v->x + a[6] * v->y + a[10] * v->z + a[14]};
    *pOut = r;
    return pOut;
}

kmMat4* kmMat4Identity(kmMat4* pOut)
{
    std::memset(pOut->mat, 0, sizeof(pOut->mat));
    pOut->mat[0] = pOut->mat[5] = pOut->mat[10] = pOut->mat[15] = 1.f;
    return pOut;
}

kmMat4* kmMat4Fill(kmMat4* pOut, const kmScalar* pMat)
{
    std::memcpy(pOut->mat, pMat, sizeof(pOut->mat));
    return pOut;
}

kmMat4* kmMat4Assign(kmMat4* pOut, const kmMat4* pIn)
{
    if (pOut != pIn) std::memcpy(pOut->mat, pIn->mat, sizeof(pOut->mat));
    return pOut;
}

bool kmMat4IsIdentity(const kmMat4* pIn)
{
    kmMat4 id;
    kmMat4Identity(&id);
    // Compares bytes, so a rounding error or a negative zero is enough to make this false;
    // kmMat4AreEqual is the tolerant comparison.
    return std::memcmp(id.mat, pIn->mat, sizeof(id.mat)) == 0;
}

bool kmMat4AreEqual(const kmMat4* a, const kmMat4* b)
{
    for (int i = 0; i < 16; ++i) {
        // The tolerance is absolute for each element and does not scale with its size: 1e-7 and
        // 9e-7 count as equal.
        if (std::fabs(a->mat[i] - b->mat[i]) > 1e-6f) return false;
    }
    return true;
}

kmMat4* kmMat4Multiply(kmMat4* pOut, const kmMat4* pM1, const kmMat4* pM2)
{
    const kmScalar* a = pM1->mat;
    const kmScalar* b = pM2->mat;
    kmScalar r[16];
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            // Column c of the result is pM1 applied to column c of pM2, so pM2 acts on a vector
            // first. Collecting in r allows pOut to be an operand, which kmGLMultMatrix and
            // kmMat4LookAt rely on.
            r[c * 4 + row] = a[0 * 4 + row] * b[c * 4 + 0] + a[1 * 4 + row] * b[c * 4 + 1]
                + a[2 * 4 + row] * b[c * 4 + 2] + a[3 * 4 + row] * b[c * 4 + 3];
        }
    }
    std::memcpy(pOut->mat, r, sizeof(r));
    return pOut;
}

kmMat4* kmMat4Inverse(kmMat4* pOut, const kmMat4* pM)
{
    // Cofactor expansion; plenty accurate for the transforms a 2D scene produces.
    const kmScalar* m = pM->mat;
    kmScalar inv[16];
    // inv first receives the adjugate, that is the cofactors already transposed; the division by
    // the determinant comes at the end.
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14]
        + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14]
        - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13]
        + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13]
        - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14]
        - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14]
        + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13]
        - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13]
        + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] + m[13] * m[2] * m[7]
        - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14]
        - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13]
        + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13]
        - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] - m[9] * m[2] * m[7]
        + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] + m[8] * m[2] * m[7]
        - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] - m[8] * m[1] * m[7]
        + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] + m[8] * m[1] * m[6]
        - m[8] * m[2] * m[5];

    // Expands along the first column of m, reusing the cofactors that were just stored in the
    // first row of inv.
    kmScalar det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    // A determinant this close to zero counts as singular: the result is null and pOut keeps its
    // old content, so callers must check. Scaling all three axes by 0.00001 gives about 1e-15 and
    // is refused too, although it has an inverse on paper.
    if (std::fabs(det) < 1e-12f) return nullptr;
    for (int i = 0; i < 16; ++i) pOut->mat[i] = inv[i] / det;
    return pOut;
}

kmMat4* kmMat4Transpose(kmMat4* pOut, const kmMat4* pIn)
{
    // The separate buffer keeps an in-place transpose from overwriting elements still to be read.
    // Slot 12, for instance, ends up in slot 3.
    kmScalar r[16];
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) r[row * 4 + c] = pIn->mat[c * 4 + row];
    std::memcpy(pOut->mat, r, sizeof(r));
    return pOut;
}

kmMat4* kmMat4Translation(kmMat4* pOut, kmScalar x, kmScalar y, kmScalar z)
{
    kmMat4Identity(pOut);
    pOut->mat[12] = x;
    pOut->mat[13] = y;
    pOut->mat[14] = z;
    return pOut;
}

kmMat4* kmMat4Scaling(kmMat4* pOut, kmScalar x, kmScalar y, kmScalar z)
{
    kmMat4Identity(pOut);
    pOut->mat[0] = x;
    pOut->mat[5] = y;
    pOut->mat[10] = z;
    return pOut;
}

// A positive angle turns +y towards +z: at 90 degrees (0,1,0) becomes (0,0,1).
kmMat4* kmMat4RotationX(kmMat4* pOut, kmScalar radians)
{
    kmMat4Identity(pOut);
    kmScalar c = std::cos(radians), s = std::sin(radians);
    pOut->mat[5] = c;
    pOut->mat[6] = s;
    pOut->mat[9] = -s;
    pOut->mat[10] = c;
    return pOut;
}

// A positive angle turns +z towards +x, which is why the minus sign sits in slot 2 here and not in
// slot 8.
kmMat4* kmMat4RotationY(kmMat4* pOut, kmScalar radians)
{
    kmMat4Identity(pOut);
    kmScalar c = std::cos(radians), s = std::sin(radians);
    pOut->mat[0] = c;
    pOut->mat[2] = -s;
    pOut->mat[8] = s;
    pOut->mat[10] = c;
    return pOut;
}

// A positive angle turns +x towards +y: at 90 degrees (1,0,0) becomes (0,1,0).
kmMat4* kmMat4RotationZ(kmMat4* pOut, kmScalar radians)
{
    kmMat4Identity(pOut);
    kmScalar c = std::cos(radians), s = std::sin(radians);
    pOut->mat[0] = c;
    pOut->mat[1] = s;
    pOut->mat[4] = -s;
    pOut->mat[5] = c;
    return pOut;
}

kmMat4* kmMat4RotationAxisAngle(kmMat4* pOut, const kmVec3* axis, kmScalar radians)
{
    kmVec3 n;
    // The axis may have any length: (0,0,5) gives the same matrix as kmMat4RotationZ. A zero axis
    // stays zero, and what remains is a scaling by the cosine.
    kmVec3Normalize(&n, axis);
    kmScalar c = std::cos(radians), s = std::sin(radians), t = 1.f - c;
    kmMat4Identity(pOut);
    pOut->mat[0] = c + n.x * n.x * t;
    pOut->mat[1] = n.y * n.x * t + n.z * s;
    pOut->mat[2] = n.z * n.x * t - n.y * s;
    pOut->mat[4] = n.x * n.y * t - n.z * s;
    pOut->mat[5] = c + n.y * n.y * t;
    pOut->mat[6] = n.z * n.y * t + n.x * s;
    pOut->mat[8] = n.x * n.z * t + n.y * s;
    pOut->mat[9] = n.y * n.z * t - n.x * s;
    pOut->mat[10] = c + n.z * n.z * t;
    return pOut;
}

// Maps the given box to -1..1 on each axis. With left 0 and right 960, slot 0 is 2/960 and slot 12
// is -1, so x = 0 goes to -1 and x = 960 to 1. The viewer looks down -z, so z = -nearVal goes to
// -1. The two bounds of each pair must differ, because their difference is a divisor.
kmMat4* kmMat4OrthographicProjection(kmMat4* pOut, kmScalar left, kmScalar right, kmScalar bottom, kmScalar top,
                                     kmScalar nearVal, kmScalar farVal)
{
    kmMat4Identity(pOut);
    pOut->mat[0] = 2.f / (right - left);
    pOut->mat[5] = 2.f / (top - bottom);
    pOut->mat[10] = -2.f / (farVal - nearVal);
    pOut->mat[12] = -(right + left) / (right - left);
    pOut->mat[13] = -(top + bottom) / (top - bottom);
    pOut->mat[14] = -(farVal + nearVal) / (farVal - nearVal);
    return pOut;
}

kmMat4* kmMat4PerspectiveProjection(kmMat4* pOut, kmScalar fovY, kmScalar aspect, kmScalar zNear, kmScalar zFar)
{
    // fovY is the full vertical angle in degrees; half of it, in radians, is what the cotangent
    // needs. At 90 degrees the cotangent is 1.
    kmScalar r = fovY * 0.5f * 3.14159265358979f / 180.f;
    kmScalar deltaZ = zFar - zNear;
    kmScalar s = std::sin(r);
    // Leaves pOut untouched but still returns it, so unlike with kmMat4Inverse the return value
    // does not reveal that no projection was built.
    if (deltaZ == 0.f || s == 0.f || aspect == 0.f) return pOut;
    kmScalar cotangent = std::cos(r) / s;
    kmMat4Identity(pOut);
    pOut->mat[0] = cotangent / aspect;
    pOut->mat[5] = cotangent;
    pOut->mat[10] = -(zFar + zNear) / deltaZ;
    // Together with the zero in slot 15 this makes w equal to -z, so the later division by w
    // shrinks distant points.
    pOut->mat[11] = -1.f;
    pOut->mat[14] = -2.f * zNear * zFar / deltaZ;
    pOut->mat[15] = 0.f;
    return pOut;
}

kmMat4* kmMat4LookAt(kmMat4* pOut, const kmVec3* pEye, const kmVec3* pCenter, const kmVec3* pUp)
{
    kmVec3 f, up, s, u;
    kmVec3Subtract(&f, pCenter, pEye);
    kmVec3Normalize(&f, &f);
    kmVec3Normalize(&up, pUp);
    kmVec3Cross(&s, &f, &up);
    // Needed because f and up are rarely perpendicular, which makes their cross product shorter
    // than 1. If pUp is parallel to the view direction, s is zero and the matrix is degenerate.
    kmVec3Normalize(&s, &s);
    // s and f are perpendicular unit vectors, so u already has length 1. It replaces pUp, which
    // may be tilted towards the view direction.
    kmVec3Cross(&u, &s, &f);

    kmMat4Identity(pOut);
    // The axes s, u and -f fill the rows, not the columns: this is the inverse of the camera's own
    // rotation.
    pOut->mat[0] = s.x;
    pOut->mat[4] = s.y;
    pOut->mat[8] = s.z;
    pOut->mat[1] = u.x;
    pOut->mat[5] = u.y;
    pOut->mat[9] = u.z;
    pOut->mat[2] = -f.x;
    pOut->mat[6] = -f.y;
    pOut->mat[10] = -f.z;

    kmMat4 translate;
    kmMat4Translation(&translate, -pEye->x, -pEye->y, -pEye->z);
    // The translation is on the right, so the eye moves to the origin before the rotation. With
    // the eye at (0,0,10), the centre at the origin and +y up, the rotation is the identity and
    // the origin lands at z = -10.
    return kmMat4Multiply(pOut, pOut, &translate);
}

} // namespace cocos2d
