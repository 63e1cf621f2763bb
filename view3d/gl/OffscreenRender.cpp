/*
 * Draws a Scene into an offscreen framebuffer object and returns it as an RGB32 image. The surface
 * and context are made on the first Render and kept. The framebuffer is kept and remade only when
 * the wanted size changes or it failed. Each Render makes the context current, sizes the
 * framebuffer within the GL's limits, draws with the SceneRenderer, reads the image back and
 * releases the context. The destructor makes the context current once more so the framebuffer and
 * the renderer's GL objects are freed in it.
 */
#include "view3d/gl/OffscreenRender.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QSurfaceFormat>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#ifndef GL_MAX_RENDERBUFFER_SIZE
// Defined here only when the GL header does not declare it.
#define GL_MAX_RENDERBUFFER_SIZE 0x84E8
#endif

namespace orvane::view3d {

namespace {

// Larger pictures gain nothing on paper and cost the GUI thread time.
constexpr int kMaxSidePx = 4096;

// The framebuffer's size: `scale` times the viewer's, within what the GL and kMaxSidePx allow,
// its shape kept. The context must be current.
QSize FramebufferSize(QSize viewerSize, double scale) {
    // Both queries start at kMaxSidePx, so a query that writes nothing still leaves the cap in
    // force.
    GLint renderbuffer = kMaxSidePx;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    GLint viewport[2] = {kMaxSidePx, kMaxSidePx};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    const int maxSide =
        std::min({kMaxSidePx, int(renderbuffer), int(viewport[0]), int(viewport[1])});
    const int longer = std::max(viewerSize.width(), viewerSize.height());
    // E.g. an 800x600 viewer at scale 8 with a 4096 limit: 4096 / 800 = 5.12 < 8, so the
    // framebuffer is 4096x3072.
    const double fitted = std::min(scale, double(maxSide) / longer);
    // A very thin view still gets at least one pixel on each side.
    return QSize(std::max(1, int(std::lround(viewerSize.width() * fitted))),
                 std::max(1, int(std::lround(viewerSize.height() * fitted))));
}

} // namespace

OffscreenRenderer::OffscreenRenderer() = default;

OffscreenRenderer::~OffscreenRenderer() {
    // The GL objects go with their context, current for it.
    if (context_ && surface_ && context_->makeCurrent(surface_.get())) {
        framebuffer_.reset();
        renderer_.ReleaseGL();
        context_->doneCurrent();
    }
}

bool OffscreenRenderer::MakeCurrent(QString& why) {
    if (!context_) {
        // The format every viewer asks for: a compatibility context with a depth buffer.
        const QSurfaceFormat format = QSurfaceFormat::defaultFormat();
        auto surface = std::make_unique<QOffscreenSurface>();
        surface->setFormat(format);
        surface->create();
        auto context = std::make_unique<QOpenGLContext>();
        context->setFormat(format);
        if (!surface->isValid() || !context->create()) {
            why = QStringLiteral("no OpenGL context could be made offscreen");
            return false;
        }
        surface_ = std::move(surface);
        context_ = std::move(context);
    }
    if (!context_->makeCurrent(surface_.get())) {
        why = QStringLiteral("the offscreen OpenGL context could not be used");
        return false;
    }
    return true;
}

OffscreenPicture OffscreenRenderer::Render(Scene& scene, QSize viewerSize, double scale) {
    OffscreenPicture out;
    // The negated test also rejects a NaN scale.
    if (viewerSize.isEmpty() || !(scale > 0)) {
        out.why = QStringLiteral("the view has no size");
        return out;
    }
    if (!MakeCurrent(out.why))
        return out;
    const QSize size = FramebufferSize(viewerSize, scale);
    if (!framebuffer_ || framebuffer_->size() != size) {
        // The old framebuffer is freed before the new one is made, while the context is current.
        framebuffer_.reset();
        framebuffer_ = std::make_unique<QOpenGLFramebufferObject>(
            size, QOpenGLFramebufferObject::CombinedDepthStencil);
    }
    if (!framebuffer_->isValid() || !framebuffer_->bind()) {
        // Dropped so the next Render tries to make it afresh.
        framebuffer_.reset();
        out.why = QStringLiteral("no OpenGL framebuffer could be made offscreen");
    } else {
        renderer_.Render(scene, viewerSize.width(), viewerSize.height(), size.width(),
                         size.height());
        // The error check comes after glFinish so that it sees failures of the drawing itself.
        glFinish();
        if (glGetError() == GL_OUT_OF_MEMORY)
            out.why = QStringLiteral("the OpenGL ran out of memory");
        else
            out.picture = framebuffer_->toImage().convertToFormat(QImage::Format_RGB32);
        framebuffer_->release();
    }
    // Reached on both paths, so the context is never left current.
    context_->doneCurrent();
    return out;
}

} // namespace orvane::view3d
