/*
 * Generates the primitive shapes as indexed triangles, uploads them to GL and keeps them for
 * reuse. Get is the way in: it looks a shape up by Key and, on a miss, runs Build and then Upload.
 * Vertices are six floats, position then normal, and the solids fill a box of side 1 centred on
 * the origin, so an instance's scale is its size. Capsules are kept once per quarter step of
 * height to width, because stretching a single mesh would distort their round ends.
 */
#include "frontend/MeshLibrary.h"

#include "frontend/Gl.h"

#include <algorithm>
#include <cmath>

namespace Velmora::Frontend {

using Platform::PrimitiveShape;
using Platform::Vector3;

namespace {
constexpr float kPi = 3.14159265f;
constexpr int kSegments = 20;
constexpr int kRings = 12;

void Vertex(MeshData& d, Vector3 p, Vector3 n) {
    d.vertices.insert(d.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
}
// The number of vertices so far, which is the index the next one gets. Indices are 16-bit, so a
// mesh must stay within 65536 vertices; the sphere has 13 rings of 21, or 273.
unsigned short Count(const MeshData& d) {
    return static_cast<unsigned short>(d.vertices.size() / 6);
}

// `c` is the centre and `u`, `v` are half edges. The winding faces outward only if cross(v, u)
// points along `n`: for the +x side of the box, v = y and u = z give +x. Swapping u and v turns
// the face inside out.
void Quad(MeshData& d, Vector3 c, Vector3 u, Vector3 v, Vector3 n) {
    unsigned short b = Count(d);
    Vertex(d, c - u - v, n);
    Vertex(d, c + u - v, n);
    Vertex(d, c + u + v, n);
    Vertex(d, c - u + v, n);
    // Every triangle is wound so that cross(b - a, c - a) points out of the shape.
    d.indices.insert(d.indices.end(),
                     {b, static_cast<unsigned short>(b + 2), static_cast<unsigned short>(b + 1), b,
                      static_cast<unsigned short>(b + 3), static_cast<unsigned short>(b + 2)});
}

// A surface of revolution around y: rings of (radius, height, normal radial part, normal y).
struct Ring {
    float r, y, nr, ny;
};
// Rings must run from bottom to top, or the triangles face inward. Each ring has kSegments + 1
// vertices, the last lying on the first, so the index arithmetic never has to wrap round.
void Lathe(MeshData& d, const std::vector<Ring>& rings) {
    unsigned short base = Count(d);
    for (const Ring& ring : rings)
        for (int s = 0; s <= kSegments; ++s) {
            float a = 2 * kPi * static_cast<float>(s) / kSegments;
            float cx = std::sin(a), cz = std::cos(a);
            Vertex(d, {ring.r * cx, ring.y, ring.r * cz},
                   Vector3{ring.nr * cx, ring.ny, ring.nr * cz}.Normalized());
        }
    int stride = kSegments + 1;
    for (std::size_t i = 0; i + 1 < rings.size(); ++i)
        for (int s = 0; s < kSegments; ++s) {
            auto at = [&](std::size_t ring, int seg) {
                return static_cast<unsigned short>(base + static_cast<int>(ring) * stride + seg);
            };
            d.indices.insert(d.indices.end(), {at(i, s), at(i, s + 1), at(i + 1, s), at(i, s + 1),
                                               at(i + 1, s + 1), at(i + 1, s)});
        }
}

// The rim gets vertices of its own instead of sharing the wall's, since its normals point along y
// and the edge has to look sharp. The sign of `ny` also picks the winding, so that the disc faces
// the way its normal does.
void Disc(MeshData& d, float y, float r, float ny) {
    unsigned short centre = Count(d);
    Vertex(d, {0, y, 0}, {0, ny, 0});
    for (int s = 0; s <= kSegments; ++s) {
        float a = 2 * kPi * static_cast<float>(s) / kSegments;
        Vertex(d, {r * std::sin(a), y, r * std::cos(a)}, {0, ny, 0});
    }
    for (int s = 0; s < kSegments; ++s) {
        auto a = static_cast<unsigned short>(centre + 1 + s), b = static_cast<unsigned short>(centre + 2 + s);
        if (ny > 0)
            d.indices.insert(d.indices.end(), {centre, a, b});
        else
            d.indices.insert(d.indices.end(), {centre, b, a});
    }
}

// Only capsules depend on the ratio: 2.5 adds 10. Ratios from CapsuleRatio add 4 to 32, far below
// the 1000 between shapes, so keys do not collide.
int Key(PrimitiveShape shape, float ratio) {
    int k = static_cast<int>(shape) * 1000;
    if (shape == PrimitiveShape::Capsule) k += static_cast<int>(std::lround(ratio * 4));
    return k;
}
} // namespace

MeshData MeshLibrary::Build(PrimitiveShape shape, float capsuleRatio) {
    MeshData d;
    switch (shape) {
    case PrimitiveShape::Box: {
        const float h = 0.5f;
        Quad(d, {h, 0, 0}, {0, 0, h}, {0, h, 0}, {1, 0, 0});
        Quad(d, {-h, 0, 0}, {0, 0, -h}, {0, h, 0}, {-1, 0, 0});
        Quad(d, {0, h, 0}, {h, 0, 0}, {0, 0, h}, {0, 1, 0});
        Quad(d, {0, -h, 0}, {-h, 0, 0}, {0, 0, h}, {0, -1, 0});
        Quad(d, {0, 0, h}, {-h, 0, 0}, {0, h, 0}, {0, 0, 1});
        Quad(d, {0, 0, -h}, {h, 0, 0}, {0, h, 0}, {0, 0, -1});
        break;
    }
    case PrimitiveShape::Plane:
        Quad(d, {0, 0, 0}, {0.5f, 0, 0}, {0, 0, 0.5f}, {0, 1, 0});
        break;
    case PrimitiveShape::Sphere: {
        std::vector<Ring> rings;
        for (int i = 0; i <= kRings; ++i) {
            // phi runs from the bottom pole (y = -0.5) to the top one (y = 0.5), the upward order
            // Lathe needs. At the poles the ring shrinks to a point.
            float phi = kPi * static_cast<float>(i) / kRings;
            rings.push_back({0.5f * std::sin(phi), -0.5f * std::cos(phi), std::sin(phi), -std::cos(phi)});
        }
        Lathe(d, rings);
        break;
    }
    case PrimitiveShape::Cylinder:
        Lathe(d, {{0.5f, -0.5f, 1, 0}, {0.5f, 0.5f, 1, 0}});
        Disc(d, 0.5f, 0.5f, 1);
        Disc(d, -0.5f, 0.5f, -1);
        break;
    case PrimitiveShape::Capsule: {
        // In units of the width: radius 0.5, total height `ratio`; scaled down to fit the unit box.
        float ratio = std::max(1.0f, capsuleRatio);
        // Height of each half sphere's centre above or below the middle. With ratio 3 it is 1, so
        // the capsule spans -1.5 to 1.5 before scaling.
        float half = ratio * 0.5f - 0.5f;
        std::vector<Ring> rings;
        for (int i = 0; i <= kRings / 2; ++i) {
            float phi = kPi * static_cast<float>(i) / kRings;
            rings.push_back(
                {0.5f * std::sin(phi), -half - 0.5f * std::cos(phi), std::sin(phi), -std::cos(phi)});
        }
        // Starts at the equator again, this time at +half; the wall is the band between the two
        // equator rings.
        for (int i = kRings / 2; i <= kRings; ++i) {
            float phi = kPi * static_cast<float>(i) / kRings;
            rings.push_back(
                {0.5f * std::sin(phi), half - 0.5f * std::cos(phi), std::sin(phi), -std::cos(phi)});
        }
        Lathe(d, rings);
        // Touches only the y of each position (offset 1 of every 6 floats): with ratio 3, 1.5
        // becomes 0.5. Normals keep the values of the unsquashed capsule.
        for (std::size_t i = 1; i < d.vertices.size(); i += 6) d.vertices[i] /= ratio;
        break;
    }
    }
    return d;
}

// The wider of x and z counts as the width, with a small floor so that a zero size does not divide
// by zero. Rounding to quarters between 1 and 8 limits capsules to 29 meshes: size (2, 5.2, 1)
// gives 2.6, which becomes 2.5.
float MeshLibrary::CapsuleRatio(Vector3 size) {
    float width = std::max(1e-4f, std::max(std::fabs(size.x), std::fabs(size.z)));
    float ratio = std::clamp(std::fabs(size.y) / width, 1.0f, 8.0f);
    return std::round(ratio * 4) / 4;
}

GpuMesh MeshLibrary::Upload(const MeshData& data) {
    GpuMesh m;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(float)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // The stride of 24 bytes is the six floats of Vertex, with the normal 12 bytes in; a change to
    // that layout must be made here too.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(12));
    // The vertex array remembers this binding, so it has to be made while m.vao is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(unsigned short)), data.indices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // Attributes 2 to 5 advance once per instance, not once per vertex.
    for (GLuint a = 2; a <= 5; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    m.indexCount = static_cast<int>(data.indices.size());
    return m;
}

// The key rounds the ratio but Build uses it as given, so pass a value from CapsuleRatio;
// otherwise 2.5 and 2.55 would share whichever mesh was made first.
const GpuMesh& MeshLibrary::Get(PrimitiveShape shape, float capsuleRatio) {
    int key = Key(shape, capsuleRatio);
    auto it = meshes_.find(key);
    if (it != meshes_.end()) return it->second;
    GpuMesh mesh = Upload(Build(shape, capsuleRatio));
    // The plane is a single quad with no underside of its own.
    mesh.twoSided = shape == PrimitiveShape::Plane;
    mesh.flatFaces = shape == PrimitiveShape::Plane || shape == PrimitiveShape::Box;
    return meshes_.emplace(key, mesh).first->second;
}

// Deleting GL objects needs the context still current, so the library must go before the window's
// context does.
MeshLibrary::~MeshLibrary() {
    for (auto& [key, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
}

} // namespace Velmora::Frontend
