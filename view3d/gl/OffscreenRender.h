#pragma once

#include "view3d/Scene.h"
#include "view3d/gl/Renderer.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <memory>

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;

namespace orvane::view3d {

struct OffscreenPicture {
    QImage picture; // null when it could not be drawn
    QString why;    // then why not
};

// Draws a scene as the viewer would, without a viewer: one frame at a time into a framebuffer
// object on an offscreen surface, with a context of its own. The context, the framebuffer and the
// relief's meshes are made at the first picture and kept, so that a later picture of the same
// relief costs one frame. Lives and draws on the GUI thread.
class OffscreenRenderer {
public:
    OffscreenRenderer();
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    // The frame the viewer would draw at `viewerSize` (logical pixels: the projection law's),
    // `scale` times as large; a null picture and why when no offscreen GL can be had.
    OffscreenPicture Render(Scene& scene, QSize viewerSize, double scale);

    const SceneRenderer& Renderer() const { return renderer_; }

private:
    // The context made (at the first call) and current; false with `why` when it cannot be.
    bool MakeCurrent(QString& why);

    std::unique_ptr<QOffscreenSurface> surface_;
    std::unique_ptr<QOpenGLContext> context_;
    std::unique_ptr<QOpenGLFramebufferObject> framebuffer_;
    SceneRenderer renderer_;
};

} // namespace orvane::view3d
