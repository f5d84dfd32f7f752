/*
 * Draws a FrameDesc with OpenGL into the window's back buffer: the cameras in order, then the UI
 * quads on top. The constructor builds the shader programs, the instance buffer and the primitive
 * meshes; upload and register_mesh add textures and meshes under the ids that a frame's items
 * refer to. Each camera culls the items, sorts them into an opaque and a blended list, and merges
 * neighbours into batches that share one instance upload. Opaque batches draw first, then the sky,
 * then the blended ones, and each stage leaves the GL state the next one expects.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/gl_handles.h"
#include "engine/render/shaders.h"

namespace engine {

namespace {

// One interleaved vertex as make_mesh uploads it, feeding attributes 0, 1 and 2. A new field needs
// its own pointer call there.
struct Vertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
};

// Per-instance attributes of the mesh shader, at locations 3-11 (see shaders.h).
struct Instance {
  glm::mat4 model;
  glm::mat3 normal_matrix;
  glm::vec4 colour;
  glm::vec4 emission_unlit;  // rgb emission, a: 1 when unlit
};
// 16 floats of model, 9 of normal matrix and 4 each of colour and emission make 33, or 132 bytes.
// That size is the stride GL steps by, and the column offsets in point_instances count on matrices
// without padding.
static_assert(sizeof(Instance) == 33 * sizeof(float), "instance attributes are tightly packed");

// Visible and Batch point at these while a camera draws; unordered_map keeps its elements in place
// when others are added, so registering a mesh moves none of them.
struct GpuMesh {
  gl::VertexArray vao;
  gl::Buffer vertices;
  gl::Buffer indices;
  GLsizei index_count = 0;
  glm::vec3 centre{0.0f};  // bounding sphere in mesh space, for frustum culling
  float radius = 0.0f;
};

// The six planes of a view-projection, normalised, pointing inwards.
struct Frustum {
  glm::vec4 planes[6];

  // glm stores columns, so after the transpose t[i] is row i of the matrix. A point is in view
  // when -w <= x <= w, and likewise for y and z: w + x >= 0 gives the left plane, w - x >= 0 the
  // right one.
  explicit Frustum(const glm::mat4& m) {
    const glm::mat4 t = glm::transpose(m);
    planes[0] = t[3] + t[0];
    planes[1] = t[3] - t[0];
    planes[2] = t[3] + t[1];
    planes[3] = t[3] - t[1];
    planes[4] = t[3] + t[2];
    planes[5] = t[3] - t[2];
    // With a normal of length 1 the plane equation gives a distance in world units, which
    // outside() can compare with a radius.
    for (auto& p : planes) p /= glm::length(glm::vec3(p));
  }

  // True only when the sphere lies wholly behind one plane: with radius 2, a centre 1.5 behind it
  // is kept and one 2.5 behind is dropped. A sphere near a corner can pass although none of it
  // shows, which costs a draw but loses nothing visible.
  bool outside(glm::vec3 centre, float radius) const {
    for (const auto& p : planes)
      if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return true;
    return false;
  }
};

// The options stay with the texture so that update() uploads new pixels with the same wrapping and
// filtering.
struct GpuTexture {
  gl::Texture texture;
  glm::ivec2 size{0};
  TextureOptions options;
};

// `source` follows `head` (the version line and the variant's defines).
gl::Shader compile(GLenum stage, const char* head, const char* source, const Log& log) {
  gl::Shader shader{glCreateShader(stage)};
  const char* parts[] = {head, source};
  // GL joins the two strings; null lengths mean each one runs to its terminator. The head goes
  // first because GLSL wants the version line before other code.
  glShaderSource(shader.get(), 2, parts, nullptr);
  glCompileShader(shader.get());
  GLint ok = 0;
  glGetShaderiv(shader.get(), GL_COMPILE_STATUS, &ok);
  // Where asserts are compiled out, the failed shader is still returned and link() then logs a
  // second error.
  if (!ok) {
    char info[1024] = {};
    glGetShaderInfoLog(shader.get(), sizeof info, nullptr, info);
    log.error(std::string("render: shader does not compile: ") + info);
    assert(false && "built-in shader does not compile");
  }
  return shader;
}

gl::Program link(const char* vertex, const char* fragment_head, const char* fragment, const Log& log) {
  const gl::Shader vs = compile(GL_VERTEX_SHADER, "", vertex, log);
  const gl::Shader fs = compile(GL_FRAGMENT_SHADER, fragment_head, fragment, log);
  gl::Program program{glCreateProgram()};
  glAttachShader(program.get(), vs.get());
  glAttachShader(program.get(), fs.get());
  glLinkProgram(program.get());
  GLint ok = 0;
  glGetProgramiv(program.get(), GL_LINK_STATUS, &ok);
  if (!ok) {
    char info[1024] = {};
    glGetProgramInfoLog(program.get(), sizeof info, nullptr, info);
    log.error(std::string("render: shader does not link: ") + info);
    assert(false && "built-in shader does not link");
  }
  return program;
}

// Gives -1 when the program has no active uniform of that name, and glUniform calls ignore -1. The
// make functions can therefore look up one full set of names for each shader variant.
GLint loc(const gl::Program& p, const char* name) {
  return glGetUniformLocation(p.get(), name);
}

// Uniform locations looked up once per program.
struct MeshProgram {
  gl::Program program;
  GLint view_proj, to_light, light_colour, ambient, camera_position, fog_colour, fog_density, texture;
};

struct SkyProgram {
  gl::Program program;
  GLint inverse_view_proj, top, horizon, bottom, panorama, rotation, tint, exposure;
};

SkyProgram make_sky_program(const char* fragment, const Log& log) {
  SkyProgram p;
  p.program = link(shaders::sky_vertex, "", fragment, log);
  p.inverse_view_proj = loc(p.program, "u_inverse_view_proj");
  p.top = loc(p.program, "u_top");
  p.horizon = loc(p.program, "u_horizon");
  p.bottom = loc(p.program, "u_bottom");
  p.panorama = loc(p.program, "u_panorama");
  p.rotation = loc(p.program, "u_rotation");
  p.tint = loc(p.program, "u_tint");
  p.exposure = loc(p.program, "u_exposure");
  return p;
}

MeshProgram make_mesh_program(const char* head, const Log& log) {
  MeshProgram p;
  p.program = link(shaders::mesh_vertex, head, shaders::mesh_fragment, log);
  p.view_proj = loc(p.program, "u_view_proj");
  p.to_light = loc(p.program, "u_to_light");
  p.light_colour = loc(p.program, "u_light_colour");
  p.ambient = loc(p.program, "u_ambient");
  p.camera_position = loc(p.program, "u_camera_position");
  p.fog_colour = loc(p.program, "u_fog_colour");
  p.fog_density = loc(p.program, "u_fog_density");
  p.texture = loc(p.program, "u_texture");
  return p;
}

struct UiProgram {
  gl::Program program;
  GLint rect, uv_rect, screen, colour, fill, origin, clockwise, amount, texture;
};

UiProgram make_ui_program(const char* head, const Log& log) {
  UiProgram p;
  p.program = link(shaders::ui_vertex, head, shaders::ui_fragment, log);
  p.rect = loc(p.program, "u_rect");
  p.uv_rect = loc(p.program, "u_uv_rect");
  p.screen = loc(p.program, "u_screen");
  p.colour = loc(p.program, "u_colour");
  p.fill = loc(p.program, "u_fill");
  p.origin = loc(p.program, "u_origin");
  p.clockwise = loc(p.program, "u_clockwise");
  p.amount = loc(p.program, "u_amount");
  p.texture = loc(p.program, "u_texture");
  return p;
}

// Replaces the texture's whole storage, so it serves first uploads and later updates of another
// size alike. It leaves the texture bound, which is why the draw methods assume nothing about the
// current binding.
void upload_pixels(GLuint texture, const PixelImage& image, const TextureOptions& options) {
  // GL's first row is v = 0, which meshes treat as the bottom of the picture.
  PixelImage flipped = image;
  flip_rows(flipped);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               flipped.pixels.data());
  const GLint wrap = options.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  // Only smooth textures get mipmaps. The others must set the minifying filter too, because GL's
  // default one reads mipmaps and a texture without them counts as incomplete.
  if (options.smooth) {
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
}

// An item that passed one camera's layer mask and frustum. It points into the frame and the mesh
// map, so it is good only while that camera draws.
struct Visible {
  const DrawItem* item;
  const GpuMesh* mesh;
  GLuint texture;
  float distance;  // from the camera: front to back for the opaque items, back to front for the others
  bool clockwise;  // false for a mirrored transform, which turns the winding inside out
};

// Items that share mesh, texture, winding (and for blended items the blend) draw in one call.
bool same_batch(const Visible& a, const Visible& b) {
  return a.mesh == b.mesh && a.texture == b.texture && a.clockwise == b.clockwise &&
         a.item->material.additive == b.item->material.additive;
}

// Hides what is under it: an opaque colour, no texture and no fill.
bool opaque_quad(const UiQuad& q) {
  return q.colour.a >= 1.0f && q.texture == 0 && q.fill.method == UiFill::none;
}

// Works in drawable pixels. For a 1280x720 drawable, a quad at (-10, -10) sized 1300x740 reaches
// (1290, 730) and covers it; one at (0, 0) sized 1279x720 does not.
bool covers(const UiQuad& q, glm::ivec2 drawable) {
  return q.position.x <= 0.0f && q.position.y <= 0.0f && q.position.x + q.size.x >= float(drawable.x) &&
         q.position.y + q.size.y >= float(drawable.y);
}

// A run of instances in the frame's instance buffer.
struct Batch {
  const GpuMesh* mesh;
  GLuint texture;
  bool clockwise;
  bool additive;
  std::size_t first;  // in the instance buffer
  std::size_t count;
  // Distance of the batch's first item. In the sorted opaque list that is its closest one; for
  // blended batches it is the farthest, and nothing reads it.
  float nearest;
};

}  // namespace

struct Renderer::Impl {
  Window& window;
  const Log& log;
  MeshProgram mesh_program;        // textured
  MeshProgram plain_mesh_program;  // untextured: the white texture would change nothing
  SkyProgram sky_gradient_program;
  SkyProgram sky_panorama_program;
  // UI quads by fill (none, or horizontal, vertical and radial) and by texture (none: a plain colour).
  UiProgram ui_programs[2][2];  // [filled][textured]
  gl::VertexArray empty_vao;    // the sky and UI make their corners from gl_VertexID
  gl::Texture white;
  std::unordered_map<MeshId, GpuMesh> meshes;
  std::unordered_map<TextureId, GpuTexture> textures;
  MeshId next_mesh = first_custom_mesh_id;
  // Starts at 1 because 0 means "no texture" to find_texture and is also what a failed upload
  // returns.
  TextureId next_texture = 1;
  // Ids already warned about, so a missing mesh or texture logs once and not on each frame.
  std::unordered_set<MeshId> reported_meshes;
  std::unordered_set<TextureId> reported_textures;
  bool reported_gl_error = false;
  RenderStats stats;
  // Reused each frame so drawing allocates nothing once warmed up.
  std::vector<Visible> opaque, transparent;
  std::vector<Batch> opaque_batches, transparent_batches;
  std::vector<Instance> instances;
  // Holds the instances of one camera at a time. Refilling replaces its storage but keeps its
  // name, so the vertex arrays that refer to it stay valid.
  gl::Buffer instance_buffer;

  Impl(Window& w, const Log& l) : window(w), log(l) {}

  // Reads normals and uvs at each position's index, so the three arrays must be equally long;
  // register_mesh runs mesh_problem before calling this.
  GpuMesh make_mesh(const MeshData& data) {
    std::vector<Vertex> vertices(data.positions.size());
    for (std::size_t i = 0; i < vertices.size(); ++i)
      vertices[i] = {data.positions[i], data.normals[i], data.uvs[i]};
    GpuMesh m;
    m.vao = gl::make_vertex_array();
    m.vertices = gl::make_buffer();
    m.indices = gl::make_buffer();
    m.index_count = static_cast<GLsizei>(data.indices.size());
    const Bounds b = mesh_bounds(data);
    m.centre = (b.min + b.max) * 0.5f;
    // The centre is the middle of the bounds and the radius reaches the farthest vertex. A cube
    // from -0.5 to 0.5 gets centre 0 and radius sqrt(0.75), about 0.87.
    for (const auto& p : data.positions) m.radius = std::max(m.radius, glm::distance(p, m.centre));
    glBindVertexArray(m.vao.get());
    glBindBuffer(GL_ARRAY_BUFFER, m.vertices.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    // The bound vertex array records this binding, so it must be bound already; drawing then needs
    // the vertex array alone to find its indices.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices.get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)), data.indices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, uv)));
    // A divisor of 1 moves these attributes on once per instance, where 0 to 2 move once per
    // vertex.
    for (GLuint a = 3; a <= 11; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
    point_instances(0);
    glBindVertexArray(0);
    return m;
  }

  // Points the bound vertex array's instance attributes at the instance buffer from `first` on (no base
  // instance in GL 3.3, so each batch moves the pointers instead).
  void point_instances(std::size_t first) {
    // glVertexAttribPointer records whichever buffer is bound at the time of the call, so this
    // bind comes first. For first = 10 the colour, 100 bytes into an Instance, is read from byte
    // 10 * 132 + 100 = 1420.
    glBindBuffer(GL_ARRAY_BUFFER, instance_buffer.get());
    const auto at = [&](std::size_t offset) {
      return reinterpret_cast<void*>(first * sizeof(Instance) + offset);
    };
    constexpr auto stride = GLsizei(sizeof(Instance));
    // A matrix attribute takes one location per column: 3 to 6 for the model, 7 to 9 for the
    // normal matrix.
    for (GLuint c = 0; c < 4; ++c)
      glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride,
                            at(offsetof(Instance, model) + c * sizeof(glm::vec4)));
    for (GLuint c = 0; c < 3; ++c)
      glVertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, stride,
                            at(offsetof(Instance, normal_matrix) + c * sizeof(glm::vec3)));
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, colour)));
    glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, emission_unlit)));
  }

  const GpuMesh* find_mesh(MeshId id) {
    const auto it = meshes.find(id);
    if (it != meshes.end()) return &it->second;
    if (reported_meshes.insert(id).second)
      log.warning("render: unknown mesh id " + std::to_string(id) + ", skipped");
    return nullptr;
  }

  // An unknown id gives the white texture, so such items also take the untextured programs, which
  // are chosen by comparing with white.
  GLuint find_texture(TextureId id) {
    if (id == 0) return white.get();
    const auto it = textures.find(id);
    if (it != textures.end()) return it->second.texture.get();
    if (reported_textures.insert(id).second)
      log.warning("render: unknown texture id " + std::to_string(id) + ", drawn white");
    return white.get();
  }

  void draw_camera(const FrameDesc& frame, const CameraDesc& cam, glm::ivec2 drawable);
  void make_batches(const std::vector<Visible>& list, std::vector<Batch>& batches);
  void draw_batches(const std::vector<Batch>& batches, const glm::vec3& fog, bool blended);
  void draw_sky(const SkyDesc& sky, const glm::mat4& projection, const glm::mat4& view);
  void draw_ui(const FrameDesc& frame, std::size_t first, glm::ivec2 drawable);
};

Renderer::Renderer(Window& window, const Log& log) : impl_(std::make_unique<Impl>(window, log)) {
  Impl& r = *impl_;
  r.mesh_program = make_mesh_program(shaders::textured_head, log);
  r.plain_mesh_program = make_mesh_program(shaders::fragment_head, log);
  r.sky_gradient_program = make_sky_program(shaders::sky_gradient_fragment, log);
  r.sky_panorama_program = make_sky_program(shaders::sky_panorama_fragment, log);
  r.ui_programs[0][0] = make_ui_program(shaders::fragment_head, log);
  r.ui_programs[0][1] = make_ui_program(shaders::textured_head, log);
  r.ui_programs[1][0] = make_ui_program(shaders::filled_head, log);
  r.ui_programs[1][1] = make_ui_program(shaders::textured_filled_head, log);
  r.empty_vao = gl::make_vertex_array();
  // Must exist before the primitives are made below: make_mesh ties each vertex array to this
  // buffer.
  r.instance_buffer = gl::make_buffer();
  r.white = gl::make_texture();
  upload_pixels(r.white.get(), PixelImage(1, 1, {255, 255, 255, 255}), {.repeat = true, .smooth = false});
  for (int i = 0; i < primitive_mesh_count; ++i) {
    const auto kind = static_cast<PrimitiveMesh>(i);
    r.meshes.emplace(primitive_mesh_id(kind), r.make_mesh(make_primitive(kind)));
  }
}

Renderer::~Renderer() = default;

const RenderStats& Renderer::last_stats() const {
  return impl_->stats;
}

TextureId Renderer::upload(const PixelImage& image, TextureOptions options) {
  // The pixel count must match exactly: a 2x2 image needs 16 bytes. The cast widens the width
  // first, so the product is not computed in int.
  if (image.empty() || image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
    impl_->log.error("render: cannot upload an empty or malformed image");
    return 0;
  }
  GpuTexture t{gl::make_texture(), {image.width, image.height}, options};
  upload_pixels(t.texture.get(), image, options);
  const TextureId id = impl_->next_texture++;
  impl_->textures.emplace(id, std::move(t));
  return id;
}

// The id and options stay the same, so whoever holds the id sees the new picture. On failure the
// old one remains.
bool Renderer::update(TextureId id, const PixelImage& image) {
  const auto it = impl_->textures.find(id);
  if (it == impl_->textures.end() || image.empty()) {
    impl_->log.error("render: cannot update texture " + std::to_string(id));
    return false;
  }
  upload_pixels(it->second.texture.get(), image, it->second.options);
  it->second.size = {image.width, image.height};
  return true;
}

// An unknown id is ignored. Ids are not handed out again, so an item still using a freed one draws
// white and cannot pick up a later texture.
void Renderer::free_texture(TextureId id) {
  impl_->textures.erase(id);
}

glm::ivec2 Renderer::texture_size(TextureId id) const {
  const auto it = impl_->textures.find(id);
  return it == impl_->textures.end() ? glm::ivec2{0} : it->second.size;
}

MeshId Renderer::register_mesh(const MeshData& mesh) {
  if (const auto problem = mesh_problem(mesh); !problem.empty()) {
    impl_->log.error("render: cannot register mesh: " + std::string(problem));
    return 0;
  }
  const MeshId id = impl_->next_mesh++;
  impl_->meshes.emplace(id, impl_->make_mesh(mesh));
  return id;
}

// Items that still name a freed mesh are skipped, with one warning from find_mesh.
void Renderer::free_mesh(MeshId id) {
  assert(id >= first_custom_mesh_id && "primitive meshes live as long as the renderer");
  impl_->meshes.erase(id);
}

void Renderer::draw(const FrameDesc& frame) {
  Impl& r = *impl_;
  r.stats = {};
  const glm::ivec2 drawable = r.window.drawable_size();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  // glClear obeys the depth and colour masks, so both must be open before any camera clears.
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // Under a quad that covers the screen opaquely (a menu's backdrop) nothing shows: not the cameras,
  // not the quads before it.
  std::size_t first_quad = frame.ui.size();
  // Searches from the topmost quad down. With five quads and a covering one at index 2, the loop
  // stops at first_quad = 3, and the line after it makes that 2, so drawing starts with the
  // covering quad itself. Without one it reaches 0 and all of them draw.
  while (first_quad > 0 &&
         !(opaque_quad(frame.ui[first_quad - 1]) && covers(frame.ui[first_quad - 1], drawable)))
    --first_quad;
  const bool covered = first_quad > 0;
  first_quad = covered ? first_quad - 1 : 0;
  if (!covered) {
    const auto order = camera_order(frame);
    // With no camera nothing else would clear the back buffer, so the UI would draw over old
    // contents.
    if (order.empty()) {
      glViewport(0, 0, drawable.x, drawable.y);
      glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (std::size_t i : order) r.draw_camera(frame, frame.cameras[i], drawable);
  }
  r.draw_ui(frame, first_quad, drawable);
  // Only the first error of the renderer's life is logged, so one that repeats each frame does not
  // flood the log.
  if (const GLenum e = glGetError(); e != GL_NO_ERROR && !r.reported_gl_error) {
    r.reported_gl_error = true;
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", e);
    r.log.error(std::string("render: GL error ") + code);
  }
}

// Draws the scene through one camera. The lists, batches and instance buffer are shared by all
// cameras and refilled here, so one camera's draw calls must be issued before the next begins.
void Renderer::Impl::draw_camera(const FrameDesc& frame, const CameraDesc& cam, glm::ivec2 drawable) {
  const PixelRect vp = viewport_pixels(cam.viewport, drawable);
  // An empty viewport draws nothing, and leaving here also keeps a zero height out of the aspect
  // ratio below.
  if (vp.width <= 0 || vp.height <= 0) return;
  ++stats.cameras;
  glViewport(vp.x, vp.y, vp.width, vp.height);
  glScissor(vp.x, vp.y, vp.width, vp.height);
  glEnable(GL_SCISSOR_TEST);  // so a camera's clear stays inside its viewport
  glDepthMask(GL_TRUE);
  switch (cam.clear) {
    // No colour clear is needed: draw_sky later fills each pixel that the opaque items left open.
    case CameraClear::skybox:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClear::colour:
      glClearColor(cam.clear_colour.r, cam.clear_colour.g, cam.clear_colour.b, cam.clear_colour.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClear::depth_only:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    // The depth of earlier cameras stays, so their nearer surfaces still hide this camera's items.
    case CameraClear::none:
      break;
  }

  const glm::mat4 view = view_matrix(cam);
  const glm::mat4 projection = projection_matrix(cam, static_cast<float>(vp.width) / vp.height);
  const glm::mat4 view_proj = projection * view;

  opaque.clear();
  transparent.clear();
  const Frustum frustum(view_proj);
  for (const DrawItem& item : frame.items) {
    if (!layer_visible(cam.culling_mask, item.layer)) continue;
    const GpuMesh* mesh = find_mesh(item.mesh);
    if (!mesh) continue;
    const glm::mat3 basis{item.world};
    // The sphere grows by the longest axis of the world matrix: a scale of (1, 3, 1) triples the
    // radius, so the stretched mesh still fits inside.
    const float scale = std::max({glm::length(basis[0]), glm::length(basis[1]), glm::length(basis[2])});
    if (frustum.outside(glm::vec3(item.world * glm::vec4(mesh->centre, 1.0f)), mesh->radius * scale)) {
      ++stats.culled;
      continue;
    }
    // Distance is measured to the item's origin, not to its nearest surface. A scale of (-1, 1, 1)
    // has determinant -1 and marks the item as mirrored.
    const Visible v{&item, mesh, find_texture(item.material.texture),
                    glm::distance(glm::vec3(item.world[3]), cam.position), glm::determinant(basis) >= 0.0f};
    (item.material.transparent ? transparent : opaque).push_back(v);
  }
  // Opaque: batches of one mesh and texture, each front to back, the batch with the nearest item
  // first, so the depth test spares most hidden fragments their shading.
  std::ranges::sort(opaque, [](const Visible& a, const Visible& b) {
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.texture != b.texture) return a.texture < b.texture;
    if (a.clockwise != b.clockwise) return a.clockwise;
    return a.distance < b.distance;
  });
  // Blended: strictly back to front; only neighbours that match share a call.
  std::ranges::stable_sort(transparent,
                           [](const Visible& a, const Visible& b) { return a.distance > b.distance; });
  instances.clear();
  make_batches(opaque, opaque_batches);
  // Only the batch records move. Each one's first is an absolute index into instances, so the
  // instance data can stay where it is.
  std::ranges::stable_sort(opaque_batches, {}, &Batch::nearest);
  make_batches(transparent, transparent_batches);
  glBindBuffer(GL_ARRAY_BUFFER, instance_buffer.get());
  // Opaque and blended instances go up together, before any draw. Giving the buffer new storage
  // lets the driver keep the old data for draws of the previous camera that are still pending.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(Instance)), instances.data(),
               GL_STREAM_DRAW);

  // The light's direction is the way it travels, while the shader gets the way back to it. It must
  // not be zero, as that cannot be normalised.
  const glm::vec3 to_light = -glm::normalize(frame.light.direction);
  const glm::vec3 light = frame.light.colour * frame.light.intensity;
  // Uniforms belong to a program, so both variants need the camera and light values. The fog
  // colour is left to draw_batches, which changes it with the blend mode.
  for (const MeshProgram* program : {&mesh_program, &plain_mesh_program}) {
    const MeshProgram& p = *program;
    glUseProgram(p.program.get());
    glUniformMatrix4fv(p.view_proj, 1, GL_FALSE, glm::value_ptr(view_proj));
    glUniform3fv(p.to_light, 1, glm::value_ptr(to_light));
    glUniform3fv(p.light_colour, 1, glm::value_ptr(light));
    glUniform3fv(p.ambient, 1, glm::value_ptr(frame.ambient));
    glUniform3fv(p.camera_position, 1, glm::value_ptr(cam.position));
    glUniform1f(p.fog_density, frame.fog.enabled ? frame.fog.density : 0.0f);
    glUniform1i(p.texture, 0);
  }
  glActiveTexture(GL_TEXTURE0);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  draw_batches(opaque_batches, frame.fog.colour, false);

  // The sky comes before the blended items because they write no depth: drawn later, it would
  // paint over them.
  if (cam.clear == CameraClear::skybox) draw_sky(frame.sky, projection, view);

  if (!transparent_batches.empty()) {
    glEnable(GL_BLEND);
    // Blended items are still tested against the opaque depth but write none themselves, so one
    // does not cut away another that overlaps it.
    glDepthMask(GL_FALSE);
    draw_batches(transparent_batches, frame.fog.colour, true);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
}

// Turns a sorted list into runs and appends one instance per item, in list order. It adds to
// instances without clearing it, so the opaque and blended calls of one camera fill the same
// array.
void Renderer::Impl::make_batches(const std::vector<Visible>& list, std::vector<Batch>& batches) {
  batches.clear();
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Visible& v = list[i];
    // A batch opens with count 0 and the current end of instances as its start; the increment
    // below counts its first item too. Items with meshes A, A, B and all else equal give batches
    // of 2 and 1.
    if (i == 0 || !same_batch(list[i - 1], v))
      batches.push_back(
          {v.mesh, v.texture, v.clockwise, v.item->material.additive, instances.size(), 0, v.distance});
    ++batches.back().count;
    const MaterialDesc& m = v.item->material;
    const glm::mat3 basis{v.item->world};
    // The inverse transpose keeps normals perpendicular to the surface under uneven scale: with a
    // scale of (2, 1, 1) a normal's x is halved, not doubled.
    instances.push_back({v.item->world, glm::transpose(glm::inverse(basis)), m.effective_colour(),
                         glm::vec4{m.emission, m.unlit ? 1.0f : 0.0f}});
  }
}

// Draws the batches in the order given and changes GL state only where neighbours differ. The
// blended flag turns on the choice of blend function; the caller enables blending itself.
void Renderer::Impl::draw_batches(const std::vector<Batch>& batches, const glm::vec3& fog, bool blended) {
  bool front_cw = true;
  glFrontFace(GL_CW);  // our meshes wind clockwise seen from the front (see primitives.h)
  const MeshProgram* used = nullptr;
  glm::vec3 fog_colour = fog;
  int blend_mode = -1;
  // Zero matches no real object, so the first batch binds its own, whatever an upload, the sky or
  // the UI left bound.
  GLuint bound_vao = 0, bound_texture = 0;
  for (const Batch& b : batches) {
    if (b.mesh->vao.get() != bound_vao) {
      bound_vao = b.mesh->vao.get();
      glBindVertexArray(bound_vao);
      ++stats.state_binds;
    }
    bool fog_changed = false;
    if (blended) {
      const int mode = b.additive ? 1 : 0;
      if (mode != blend_mode) {
        blend_mode = mode;
        if (b.additive)
          glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
          glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Fog fades added light to nothing rather than adding the fog's colour.
        fog_colour = b.additive ? glm::vec3{0.0f} : fog;
        fog_changed = true;
      }
    }
    // Untextured batches take the cheaper program and leave bound_texture alone, so a textured
    // batch after them need not bind the same texture again.
    const MeshProgram* program = b.texture == white.get() ? &plain_mesh_program : &mesh_program;
    if (program != used) {
      used = program;
      glUseProgram(program->program.get());
      fog_changed = true;
    }
    // Each program keeps its own fog colour, so it is sent again after a program switch as well as
    // after a blend change. Otherwise an additive batch could use the fog left in the other
    // program.
    if (fog_changed) glUniform3fv(used->fog_colour, 1, glm::value_ptr(fog_colour));
    if (program == &mesh_program && b.texture != bound_texture) {
      bound_texture = b.texture;
      glBindTexture(GL_TEXTURE_2D, bound_texture);
      ++stats.state_binds;
    }
    // Mirrored batches turn the winding round; without this, back-face culling would remove their
    // outer sides and show the inner ones.
    if (b.clockwise != front_cw) {
      front_cw = b.clockwise;
      glFrontFace(front_cw ? GL_CW : GL_CCW);
    }
    point_instances(b.first);
    glDrawElementsInstanced(GL_TRIANGLES, b.mesh->index_count, GL_UNSIGNED_INT, nullptr, GLsizei(b.count));
    stats.items += int(b.count);
    ++stats.draw_calls;
    // A mesh of 36 indices drawn 10 times adds 12 * 10 = 120 triangles.
    stats.triangles += long(b.mesh->index_count / 3) * long(b.count);
  }
  glFrontFace(GL_CW);
}

void Renderer::Impl::draw_sky(const SkyDesc& sky, const glm::mat4& projection, const glm::mat4& view) {
  const bool textured = sky.texture != 0;
  const auto& p = textured ? sky_panorama_program : sky_gradient_program;
  glUseProgram(p.program.get());
  // Dropping the translation keeps the sky centred on the camera, so it turns with the view but
  // never comes closer.
  const glm::mat4 rotation_only{glm::mat3{view}};
  const glm::mat4 inverse = glm::inverse(projection * rotation_only);
  glUniformMatrix4fv(p.inverse_view_proj, 1, GL_FALSE, glm::value_ptr(inverse));
  glUniform3fv(p.top, 1, glm::value_ptr(sky.top));
  glUniform3fv(p.horizon, 1, glm::value_ptr(sky.horizon));
  glUniform3fv(p.bottom, 1, glm::value_ptr(sky.bottom));
  glUniform3fv(p.tint, 1, glm::value_ptr(sky.tint));
  glUniform1f(p.exposure, sky.exposure);
  glUniform1f(p.rotation, glm::radians(sky.rotation_deg));
  glUniform1i(p.panorama, 0);
  glBindTexture(GL_TEXTURE_2D, textured ? find_texture(sky.texture) : white.get());
  // Drawn after the opaque items at the far plane, so only uncovered pixels are shaded.
  glDepthFunc(GL_LEQUAL);
  // The depth test is loosened because cleared depth equals the far plane, which GL_LESS would
  // reject. Depth writes are off, and the state draw_batches relies on is put back at the end.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(empty_vao.get());
  // One triangle fills the viewport, its corners made in the vertex shader. Core GL still needs
  // some vertex array bound, hence the empty one.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.draw_calls;
  ++stats.triangles;
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
}

// Draws the quads from first on in list order, one call each, so later ones land on top. It lifts
// the last camera's scissor and viewport, since the UI spans the whole drawable.
void Renderer::Impl::draw_ui(const FrameDesc& frame, std::size_t first, glm::ivec2 drawable) {
  if (first >= frame.ui.size()) return;
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, drawable.x, drawable.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  const UiProgram* used = nullptr;
  for (const auto& by_texture : ui_programs)
    for (const UiProgram& program : by_texture) {
      // The last program set up here is the one in use when the loop ends, so used already matches
      // GL before the first quad.
      used = &program;
      glUseProgram(program.program.get());
      glUniform2f(program.screen, static_cast<float>(drawable.x), static_cast<float>(drawable.y));
      glUniform1i(program.texture, 0);
    }
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(empty_vao.get());
  GLuint bound = 0;
  bool blending = true;
  for (std::size_t i = first; i < frame.ui.size(); ++i) {
    const UiQuad& q = frame.ui[i];
    // Quads without area or with no alpha would leave the picture unchanged, so they cost no draw
    // call and are not counted.
    if (q.size.x <= 0.0f || q.size.y <= 0.0f || q.colour.a <= 0.0f) continue;
    // Blending an opaque quad changes nothing, and without it the rasteriser may drop what the quad
    // hides in the tiles it covers.
    if (opaque_quad(q) == blending) {
      blending = !blending;
      if (blending)
        glEnable(GL_BLEND);
      else
        glDisable(GL_BLEND);
    }
    const GLuint tex = find_texture(q.texture);
    // Judged by the texture found, not by the id, so an unknown id takes the plain program as
    // well.
    const bool textured = tex != white.get();
    if (textured && tex != bound) {
      bound = tex;
      glBindTexture(GL_TEXTURE_2D, tex);
    }
    const bool filled = q.fill.method != UiFill::none;
    // The two flags index the table as 0 or 1: a filled quad without a texture uses
    // ui_programs[1][0].
    const UiProgram& p = ui_programs[filled][textured];
    if (&p != used) {
      used = &p;
      glUseProgram(p.program.get());
    }
    glUniform4f(p.rect, q.position.x, q.position.y, q.size.x, q.size.y);
    glUniform4fv(p.uv_rect, 1, glm::value_ptr(q.uv_rect));
    glUniform4fv(p.colour, 1, glm::value_ptr(q.colour));
    if (filled) {
      glUniform1i(p.fill, static_cast<int>(q.fill.method));
      glUniform1i(p.origin, q.fill.origin);
      glUniform1i(p.clockwise, q.fill.clockwise ? 1 : 0);
      glUniform1f(p.amount, q.fill.amount);
    }
    // Four corners made from gl_VertexID form a strip of two triangles, which the count below
    // reflects.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++stats.ui_quads;
    ++stats.draw_calls;
    stats.triangles += 2;
  }
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}

// Reads the back buffer, so call it after draw() and before the window swaps, when its contents
// become undefined. GL returns the bottom row first, hence the flip to a top-down image.
PixelImage Renderer::read_pixels() const {
  const glm::ivec2 size = impl_->window.drawable_size();
  PixelImage image(size.x, size.y);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
  flip_rows(image);
  // Blending leaves arbitrary alpha in the back buffer. Setting bytes 3, 7, 11 and so on to 255
  // keeps a saved picture from having see-through parts.
  for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
  return image;
}

bool Renderer::save_screenshot(const std::string& path) const {
  return write_png(read_pixels(), path, impl_->log);
}

}  // namespace engine
