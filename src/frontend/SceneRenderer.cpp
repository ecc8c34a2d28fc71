/*
 * Draws a scene's mesh renderers as instanced batches grouped by mesh, material and transparency.
 * Render clears the target, then Collect culls the objects, fills the batches and picks the light,
 * and Draw orders the instances, uploads them as one array and issues the calls. Upload and
 * drawing walk the batches in the same order, because a running offset is what ties a call to its
 * instances. Batches outlive the frame and are refilled by each Collect. Init must succeed first,
 * as it makes the programs and the instance buffer.
 */
#include "frontend/SceneRenderer.h"
#include "frontend/StreamUpload.h"

#include "frontend/Gl.h"
#include "platform/core/GameObject.h"
#include "platform/core/Mathf.h"
#include "platform/core/Scene.h"
#include "platform/media/Camera.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

namespace Velmora::Frontend {

using namespace Platform;

namespace {

// The lighting both stages share: faces lit alike all over are lit once per vertex.
constexpr const char* kLighting = R"(
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
vec3 Lit(vec3 base, vec3 n) {
    float diffuse = max(dot(n, -uLightDir), 0.0);
    // Sky light from above, less from below, so faces in shade still show their shape.
    float hemi = 0.75 + 0.25 * n.y;
    return base * (uAmbient * hemi + uLightColor * diffuse);
}
)";

// The three instance rows are the top of an affine matrix, so three dot products give the world
// position. GLSL's mat3 takes columns, which is why m is filled with the x parts of the rows
// first.
constexpr const char* kVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iRow0;
layout(location = 3) in vec4 iRow1;
layout(location = 4) in vec4 iRow2;
layout(location = 5) in vec4 iColor;
uniform mat4 uViewProj;
#if FACE_LIT
// A face's normal is the same at its every corner, so its colour is too: from the front and from behind.
flat out vec3 vFront;
flat out vec3 vBack;
#else
out vec3 vNormal;
#endif
out vec3 vWorld;
out vec4 vColor;
void main() {
    vec4 p = vec4(aPos, 1.0);
    vec3 w = vec3(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p));
    mat3 m = mat3(iRow0.x, iRow1.x, iRow2.x, iRow0.y, iRow1.y, iRow2.y, iRow0.z, iRow1.z, iRow2.z);
    // The model is rotation times scale, so dividing by the squared axis lengths gives the normal matrix.
    vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vec3 normal = m * (aNormal / max(s2, vec3(1e-8)));
#if FACE_LIT
    vec3 n = normalize(normal);
    vFront = Lit(iColor.rgb, n);
    vBack = Lit(iColor.rgb, -n);
#else
    vNormal = normal;
#endif
    vWorld = w;
    vColor = iColor;
    gl_Position = uViewProj * vec4(w, 1.0);
}
)";

// Built for each material, fog setting and kind of mesh (see `ProgramFor`): a software rasteriser
// runs every branch of a shader for every pixel, whatever the condition, so each program holds only
// what it uses.
constexpr const char* kFragment = R"(
#if FACE_LIT
flat in vec3 vFront;
flat in vec3 vBack;
#else
in vec3 vNormal;
#endif
in vec3 vWorld;
in vec4 vColor;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFog; // start, end
out vec4 oColor;
void main() {
#if FACE_LIT
    vec3 c = gl_FrontFacing ? vFront : vBack;
#elif LIT
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 c = Lit(vColor.rgb, n);
#if SHINY
    vec3 v = normalize(uEye - vWorld);
    vec3 h = normalize(v - uLightDir);
    c += uLightColor * (0.6 * pow(max(dot(n, h), 0.0), 40.0));
#endif
#else
    vec3 c = vColor.rgb;
#endif
#if FOG
    float f = clamp((length(uEye - vWorld) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    c = mix(c, uFogColor, f);
#endif
    oColor = vec4(c, vColor.a);
}
)";

// A point is on the inner side where a*x + b*y + c*z + d is at least 0. Once normalised, that sum
// is a distance in world units and can be compared with a radius.
struct Plane {
    float a, b, c, d;
};

// The six frustum planes of a view-projection matrix, normals pointing inwards.
void FrustumPlanes(const Matrix4& vp, Plane out[6]) {
    auto row = [&](int r, int k) { return vp.at(r, k); };
    for (int i = 0; i < 3; ++i)
        for (int s = 0; s < 2; ++s) {
            // Clip space keeps -w <= x <= w, that is w + x >= 0 and w - x >= 0. Each plane is
            // therefore the w row plus or minus the row of one axis.
            float sign = s == 0 ? 1.0f : -1.0f;
            Plane& p = out[i * 2 + s];
            p.a = row(3, 0) + sign * row(i, 0);
            p.b = row(3, 1) + sign * row(i, 1);
            p.c = row(3, 2) + sign * row(i, 2);
            p.d = row(3, 3) + sign * row(i, 3);
            float len = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
            if (len > 0) p.a /= len, p.b /= len, p.c /= len, p.d /= len;
        }
}

} // namespace

// The turn is multiplied on the right, so it acts in the camera's own frame, and the eye shift
// follows the right axis of the turned view.
ViewParams ViewParams::FromCamera(const Camera& camera, float aspect, float eyeShift, Quaternion turn,
                                  float wideAspect) {
    const Transform& t = camera.transform();
    Quaternion rotation = t.rotation() * turn;
    Vector3 eye = t.position() + rotation * Vector3{eyeShift, 0, 0};
    ViewParams v;
    v.eye = eye;
    v.view = Matrix4::View(eye, rotation);
    // The near plane stays above zero and the far plane beyond it, whatever the camera holds, so
    // the projection never divides by a zero depth range.
    float nearClip = std::max(0.01f, camera.nearClip);
    float farClip = std::max(nearClip + 0.1f, camera.farClip);
    float fov = std::clamp(camera.fieldOfView, 1.0f, 179.0f);
    if (wideAspect > aspect && aspect > 0) {
        // The width seen is tan(fov / 2) times the aspect, so the tangent grows by wideAspect /
        // aspect. With a field of 60, aspect 1 and wideAspect 2, 0.577 becomes 1.155 and the field
        // about 98 degrees.
        float halfTan = std::tan(Mathf::Deg2Rad * fov * 0.5f) * wideAspect / aspect;
        // The inner limit caps the widening; the outer one keeps a camera already wider than the
        // cap from being narrowed.
        fov = std::max(fov, std::min(MaxFieldOfView, 2 * Mathf::Rad2Deg * std::atan(halfTan)));
    }
    v.projection = Matrix4::Perspective(fov, aspect, nearClip, farClip);
    v.background = camera.background;
    v.farClip = farClip;
    v.layerMask = camera.CullingMask();
    v.layerCullDistances = camera.layerCullDistances;
    return v;
}

// Names must match exactly, case included; any other name, an empty one too, is drawn as Lit.
SceneRenderer::Material SceneRenderer::MaterialFor(const std::string& name) {
    if (name == "emissive" || name == "unlit" || name == "light" || name == "sky") return Material::Unlit;
    if (name == "glass" || name == "metal" || name == "paint" || name == "car" || name == "water")
        return Material::Shiny;
    return Material::Lit;
}

SceneRenderer::~SceneRenderer() {
    // The buffer is 0 if Init never got as far as making it. Otherwise the GL context must still
    // be current here.
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
}

bool SceneRenderer::Init() {
    // The shaders test these names by value with #if, so each is written out as 0 or 1 instead of
    // being left undefined.
    auto define = [](const char* name, bool on) {
        return std::string("#define ") + name + (on ? " 1\n" : " 0\n");
    };
    for (int material = 0; material < kMaterials; ++material)
        for (int fog = 0; fog < 2; ++fog)
            for (int faceLit = 0; faceLit < 2; ++faceLit) {
                // Only plain lit faces are lit once per face: shiny ones still need the eye at every pixel.
                if (faceLit && material != static_cast<int>(Material::Lit)) continue;
                // Shiny turns on LIT as well, since the highlight is nested inside the lit branch
                // and adds to its colour.
                std::string defines = define("LIT", material != static_cast<int>(Material::Unlit)) +
                                      define("SHINY", material == static_cast<int>(Material::Shiny)) +
                                      define("FOG", fog != 0) + define("FACE_LIT", faceLit != 0) + kLighting;
                // Lit with fog and face lighting lands in slot (0 * 2 + 1) * 2 + 1 = 3, Shiny with
                // fog in slot 10. ProgramFor repeats this sum, so the two must change together.
                Program& p = programs_[(material * 2 + fog) * 2 + faceLit];
                if (!p.gl.Build("scene", defines + kVertex, defines + kFragment)) return false;
                p.uViewProj = p.gl.Uniform("uViewProj");
                p.uLightDir = p.gl.Uniform("uLightDir");
                p.uLightColor = p.gl.Uniform("uLightColor");
                p.uAmbient = p.gl.Uniform("uAmbient");
                p.uEye = p.gl.Uniform("uEye");
                p.uFogColor = p.gl.Uniform("uFogColor");
                p.uFog = p.gl.Uniform("uFog");
            }
    glGenBuffers(1, &instanceBuffer_);
    // Has to come before the first mesh is fetched in Collect, because a vertex array is tied to
    // the instance buffer when it is made.
    meshes_.SetInstanceBuffer(instanceBuffer_);
    return true;
}

// Face-lit slots are filled for Lit alone. A flat-faced mesh of another material finds an id of 0
// there and falls back to the ordinary program.
const SceneRenderer::Program& SceneRenderer::ProgramFor(Material material, bool flatFaces, bool fog) const {
    int index = (static_cast<int>(material) * 2 + (fog ? 1 : 0)) * 2;
    const Program& faceLit = programs_[index + 1];
    return flatFaces && faceLit.gl.id() ? faceLit : programs_[index];
}

void SceneRenderer::Clear(Color color) {
    glClearColor(color.r, color.g, color.b, 1);
    glClearDepthf(1);
    // glClear leaves the depth buffer alone while depth writes are masked off.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Meshes are compared by address, so the library must hand back the same object for the same shape
// and ratio. The returned reference holds only until the next call, which may grow the vector and
// move its batches.
SceneRenderer::Batch& SceneRenderer::BatchFor(const GpuMesh* mesh, Material material, bool transparent) {
    for (Batch& b : batches_)
        if (b.mesh == mesh && b.material == material && b.transparent == transparent) return b;
    Batch& b = batches_.emplace_back();
    b.mesh = mesh;
    b.material = material;
    b.transparent = transparent;
    return b;
}

void SceneRenderer::Collect(const Scene& scene, const ViewParams& view) {
    // The batches themselves stay and only their lists are emptied, which keeps the memory for the
    // next frame. A batch left empty is skipped when drawing.
    for (Batch& b : batches_) {
        b.instances.clear();
        b.depth.clear();
        b.reach.clear();
    }
    // Back to the defaults, so a scene without an enabled light does not keep the light of the
    // scene drawn before.
    lighting_ = Lighting{};
    bool haveLight = false;
    Plane planes[6];
    FrustumPlanes(view.projection * view.view, planes);
    const ComponentType& meshType = MeshRenderer::StaticType();
    const ComponentType& lightType = Light::StaticType();
    Vector3 forward = Vector3{view.view.at(2, 0), view.view.at(2, 1), view.view.at(2, 2)};

    for (const auto& go : scene.objects()) {
        if (!go->activeInHierarchy()) continue;
        // Layer 3 is drawn if bit 3 of the mask is set. This holds back meshes only: a light on a
        // masked layer still lights the scene.
        const bool drawn = (view.layerMask >> go->layer() & 1u) != 0;
        for (const auto& comp : go->components()) {
            const ComponentType& type = comp->Type();
            // Types are compared by address, which matches the exact type and makes the
            // static_cast valid.
            if (&type == &lightType) {
                auto* light = static_cast<const Light*>(comp.get());
                // The first enabled light in scene order wins, and it brings the ambient colour
                // and the fog with it.
                if (haveLight || !light->enabled()) continue;
                haveLight = true;
                lighting_.direction = light->transform().forward().Normalized();
                float k = std::max(0.0f, light->intensity);
                lighting_.color = {light->color.r * k, light->color.g * k, light->color.b * k, 1};
                lighting_.ambient = light->ambient;
                lighting_.fog = light->fog;
                lighting_.fogColor = light->fogColor;
                lighting_.fogStart = light->fogStart;
                lighting_.fogEnd = light->fogEnd;
                continue;
            }
            if (&type != &meshType || !drawn) continue;
            auto* mr = static_cast<const MeshRenderer*>(comp.get());
            if (!mr->enabled() || mr->color.a <= 0.001f) continue;
            const Transform& t = go->transform();
            Quaternion r = t.rotation();
            Vector3 ls = t.lossyScale();
            Vector3 scale = Vector3::Scale(ls, mr->size);
            Vector3 centre = t.position() + r * Vector3::Scale(ls, mr->offset);
            // Half the diagonal of the scaled unit box encloses the shape at any rotation: a scale
            // of (2, 1, 2) has length 3 and gives a radius of 1.5.
            float radius = 0.5f * scale.Magnitude();
            // The mask keeps the index inside the 32 entries.
            float limit = view.layerCullDistances[static_cast<std::size_t>(go->layer()) & 31];
            bool visible = limit <= 0 || (centre - view.eye).SqrMagnitude() <= limit * limit;
            // Rejected only when the whole sphere lies behind one plane. A sphere near a frustum
            // corner may pass without being seen, which costs a draw but loses nothing visible.
            for (const Plane& p : planes)
                if (visible && p.a * centre.x + p.b * centre.y + p.c * centre.z + p.d < -radius) {
                    visible = false;
                    break;
                }
            if (!visible) {
                // Counts what distance or the frustum removed, not renderers that are disabled,
                // fully clear or on a masked layer.
                ++stats_.culled;
                continue;
            }
            // Only a capsule's mesh depends on its proportions; other shapes pass 0 so that their
            // size does not matter to the lookup.
            float ratio = mr->shape == PrimitiveShape::Capsule ? MeshLibrary::CapsuleRatio(scale) : 0;
            bool transparent = mr->color.a < 0.999f;
            Batch& batch = BatchFor(&meshes_.Get(mr->shape, ratio), MaterialFor(mr->material), transparent);
            // The box's scaled axes in world space. They become the columns of the instance
            // matrix, with the centre as the fourth, so each row below gathers one coordinate of
            // all four.
            Vector3 x = r * Vector3{scale.x, 0, 0}, y = r * Vector3{0, scale.y, 0},
                    z = r * Vector3{0, 0, scale.z};
            Instance& in = batch.instances.emplace_back();
            in.row[0][0] = x.x, in.row[0][1] = y.x, in.row[0][2] = z.x, in.row[0][3] = centre.x;
            in.row[1][0] = x.y, in.row[1][1] = y.y, in.row[1][2] = z.y, in.row[1][3] = centre.y;
            in.row[2][0] = x.z, in.row[2][1] = y.z, in.row[2][2] = z.z, in.row[2][3] = centre.z;
            in.color[0] = mr->color.r, in.color[1] = mr->color.g, in.color[2] = mr->color.b,
            in.color[3] = mr->color.a;
            // Distance along the view direction. Pushed in step with the instances, so that index
            // i means the same renderer in both lists.
            if (transparent) batch.depth.push_back(Vector3::Dot(centre - view.eye, forward));
            // An upper bound by the triangle inequality: a centre 100 away with radius 1.5 reaches
            // at most 101.5.
            batch.reach.push_back((centre - view.eye).Magnitude() + radius);
        }
    }
}

void SceneRenderer::Render(const Scene& scene, const ViewParams& view) {
    // A view of its own starts the frame's counts; a view drawn over it adds to them.
    if (view.clearColour) {
        stats_ = {};
        Clear(view.background);
    } else {
        // The colour of the view underneath stays, but its depth must go, or it would hide parts
        // of this one.
        glClearDepthf(1);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    Collect(scene, view);
    Draw(view);
}

void SceneRenderer::Draw(const ViewParams& view) {
    // Opaque batches first, then see-through ones far to near with depth writes off. Under fog, an
    // opaque batch's instances wholly nearer than where the fog starts go first, drawn by a program
    // without fog: their fog share is 0 at every pixel, so the per-pixel distance is saved.
    std::size_t total = 0;
    for (Batch& b : batches_) {
        b.fogFree = 0;
        if (b.transparent && b.instances.size() > 1) {
            order_.resize(b.instances.size());
            std::iota(order_.begin(), order_.end(), std::size_t{0});
            // Sorting indices leaves depth untouched while it is being compared. After the swap
            // below, depth no longer lines up with the instances and must not be read until the
            // next Collect.
            std::sort(order_.begin(), order_.end(),
                      [&](std::size_t i, std::size_t j) { return b.depth[i] > b.depth[j]; });
            upload_.clear();
            for (std::size_t i : order_) upload_.push_back(b.instances[i]);
            b.instances.swap(upload_);
        } else if (!b.transparent && lighting_.fog) {
            upload_.clear();
            // Two passes split the list and keep the order within each part. With fog starting at
            // 150, reaches of 100, 200 and 140 come out as 100, 140, 200 and fogFree is 2.
            for (int fogged = 0; fogged < 2; ++fogged) {
                for (std::size_t i = 0; i < b.instances.size(); ++i)
                    if ((b.reach[i] < lighting_.fogStart) == (fogged == 0)) upload_.push_back(b.instances[i]);
                if (fogged == 0) b.fogFree = upload_.size();
            }
            b.instances.swap(upload_);
        }
        total += b.instances.size();
    }
    stats_.instances += static_cast<int>(total);
    if (total == 0) return;
    // After the swaps this holds a batch's old list, so it is emptied before being reused for the
    // whole upload.
    upload_.clear();
    // Opaque batches, then transparent ones, each in batch order. The draw loop below advances its
    // offset in this same order; changing one without the other would draw meshes with foreign
    // instances.
    for (int pass = 0; pass < 2; ++pass)
        for (const Batch& b : batches_)
            if (b.transparent == (pass == 1))
                upload_.insert(upload_.end(), b.instances.begin(), b.instances.end());

    StreamUpload(instanceBuffer_, instanceCapacity_, upload_.data(), upload_.size() * sizeof(Instance));

    Matrix4 vp = view.projection * view.view;
    // The shaders need a unit vector, and a zero direction cannot be normalised, so it becomes
    // straight down.
    Vector3 d = lighting_.direction.SqrMagnitude() > 0 ? lighting_.direction.Normalized() : Vector3{0, -1, 0};
    // Uniform values belong to a program, so each one built gets the full set before any drawing.
    // Slots never built have no id and are skipped.
    for (const Program& p : programs_) {
        if (!p.gl.id()) continue;
        p.gl.Use();
        glUniformMatrix4fv(p.uViewProj, 1, GL_FALSE, vp.m);
        glUniform3f(p.uLightDir, d.x, d.y, d.z);
        glUniform3f(p.uLightColor, lighting_.color.r, lighting_.color.g, lighting_.color.b);
        glUniform3f(p.uAmbient, lighting_.ambient.r, lighting_.ambient.g, lighting_.ambient.b);
        glUniform3f(p.uEye, view.eye.x, view.eye.y, view.eye.z);
        glUniform3f(p.uFogColor, lighting_.fogColor.r, lighting_.fogColor.g, lighting_.fogColor.b);
        glUniform2f(p.uFog, lighting_.fogStart, lighting_.fogEnd);
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Clockwise triangles are the front ones. Both culling and gl_FrontFacing in the fragment
    // shader depend on this.
    glFrontFace(GL_CW);
    std::size_t offset = 0;
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            // See-through surfaces are still hidden by opaque ones but do not block what is drawn
            // behind them later.
            glDepthMask(GL_FALSE);
        } else {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        }
        for (const Batch& b : batches_) {
            if (b.transparent != (pass == 1) || b.instances.empty()) continue;
            if (b.mesh->twoSided)
                glDisable(GL_CULL_FACE);
            else
                glEnable(GL_CULL_FACE);
            glBindVertexArray(b.mesh->vao);
            // glVertexAttribPointer reads the current GL_ARRAY_BUFFER binding, which binding a
            // vertex array does not restore.
            glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
            // Without fog, and for transparent batches, fogFree is 0, so the whole batch goes
            // through the second slot.
            const std::size_t counts[2] = {b.fogFree, b.instances.size() - b.fogFree};
            for (int fogged = 0; fogged < 2; ++fogged) {
                if (counts[fogged] == 0) continue;
                ProgramFor(b.material, b.mesh->flatFaces, fogged == 1 && lighting_.fog).gl.Use();
                // The attributes are pointed at the first instance of this call. An Instance is 64
                // bytes, so with an offset of 10 the rows start at byte 640 and the colour at 688.
                for (GLuint a = 0; a < 4; ++a)
                    glVertexAttribPointer(2 + a, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                          reinterpret_cast<void*>(offset * sizeof(Instance) + a * 16));
                glDrawElementsInstanced(GL_TRIANGLES, b.mesh->indexCount, GL_UNSIGNED_SHORT, nullptr,
                                        static_cast<GLsizei>(counts[fogged]));
                // Counted in instances, across both passes, to match the single upload.
                offset += counts[fogged];
                ++stats_.drawCalls;
            }
        }
    }
    glBindVertexArray(0);
    // Puts the state back for whatever draws next; with the mask left off, a depth clear would
    // have no effect.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

} // namespace Velmora::Frontend
