// The tree code's 3-float vector.
#pragma once

class CTreeVector {
public:
    float x = 0.0f, y = 0.0f, z = 0.0f;

    CTreeVector() = default;
    CTreeVector(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

    CTreeVector operator+(const CTreeVector& b) const { return {x + b.x, y + b.y, z + b.z}; }
    CTreeVector operator-(const CTreeVector& b) const { return {x - b.x, y - b.y, z - b.z}; }
    CTreeVector operator*(float s) const { return {x * s, y * s, z * s}; }
    CTreeVector& operator+=(const CTreeVector& b) { x += b.x; y += b.y; z += b.z; return *this; }
    CTreeVector& operator-=(const CTreeVector& b) { x -= b.x; y -= b.y; z -= b.z; return *this; }
    CTreeVector& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    bool operator==(const CTreeVector& b) const { return x == b.x && y == b.y && z == b.z; }

    float Dot(const CTreeVector& b) const { return x * b.x + y * b.y + z * b.z; }
    CTreeVector Cross(const CTreeVector& b) const { return {y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x}; }
    // Divides by the length, or by 0.01 when the squared length is tiny (so zero stays zero).
    void Normalize();
    CTreeVector Normalized() const {
        CTreeVector v = *this;
        v.Normalize();
        return v;
    }
    float Length() const;
    // Fast length with the bit-pattern square root.
    float ApproxLength() const;
};
